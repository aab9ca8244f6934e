#include "platform/linux/http_curl.hpp"

#include <curl/curl.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/data_folder.hpp"

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kClientUnavailable = 2;  // CURLE_FAILED_INIT

size_t append_body(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Header lines can carry a credential (the assistant's key), so they are
// overwritten before their memory is given back.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() {
        for (curl_slist* entry = list; entry != nullptr; entry = entry->next) {
            explicit_bzero(entry->data, std::strlen(entry->data));
        }
        curl_slist_free_all(list);
    }
};

class CurlHttp : public HttpPort {
public:
    ~CurlHttp() override {
        for (CURL* handle : m_idle) curl_easy_cleanup(handle);
        if (m_share != nullptr) curl_share_cleanup(m_share);
    }

    PlatformResult<void> prepare_client() override {
        std::lock_guard lock(m_client_mutex);
        if (m_share != nullptr) return {};
        if (const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT); init != CURLE_OK) {
            return platform_failure(init, curl_easy_strerror(init));
        }
        CURLSH* share = curl_share_init();
        if (share == nullptr) return platform_failure(kClientUnavailable, "curl_share_init failed");
        // Connections themselves are not shared between threads (libcurl
        // does not support that); each pooled handle keeps its own.
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CurlHttp::lock_shared);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CurlHttp::unlock_shared);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        m_share = share;
        return {};
    }

    PlatformResult<HttpResponse> post(const HttpRequest& request) override {
        if (auto ready = prepare_client(); !ready) return std::unexpected(ready.error());
        CURL* handle = take_handle();
        if (handle == nullptr) return platform_failure(kClientUnavailable, "curl_easy_init failed");

        HeaderList headers;
        for (const HttpHeader& header : request.headers) {
            std::string line = header.name + ": " + header.value;
            curl_slist* grown = curl_slist_append(headers.list, line.c_str());
            explicit_bzero(line.data(), line.size());
            if (grown == nullptr) {
                give_back(handle);
                return platform_failure(CURLE_OUT_OF_MEMORY, "could not build the request headers");
            }
            headers.list = grown;
        }

        std::string body;
        std::array<char, CURL_ERROR_SIZE> error_text{};
        curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_SHARE, m_share);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
        curl_easy_setopt(handle, CURLOPT_USERAGENT, (std::string(kProductName) + "/" + kProductVersion).c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text.data());

        const CURLcode result = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        give_back(handle);

        if (result == CURLE_OK) {
            return HttpResponse{static_cast<int>(status), std::move(body)};
        }
        const PlatformError error{static_cast<std::uint32_t>(result),
                                  error_text[0] != '\0' ? error_text.data() : curl_easy_strerror(result)};
        // A status means the head arrived and the body broke off.
        if (status != 0) {
            return HttpResponse{static_cast<int>(status), std::unexpected(error)};
        }
        return std::unexpected(error);
    }

private:
    static void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlHttp*>(self)->m_share_locks.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock_shared(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlHttp*>(self)->m_share_locks.at(static_cast<std::size_t>(data)).unlock();
    }

    CURL* take_handle() {
        {
            std::lock_guard lock(m_pool_mutex);
            if (!m_idle.empty()) {
                CURL* handle = m_idle.back();
                m_idle.pop_back();
                return handle;
            }
        }
        return curl_easy_init();
    }

    // Reset clears the options of the last request (its headers and body
    // pointers) but keeps the handle's open connections for the next one.
    void give_back(CURL* handle) {
        curl_easy_reset(handle);
        std::lock_guard lock(m_pool_mutex);
        m_idle.push_back(handle);
    }

    std::mutex m_client_mutex;
    CURLSH* m_share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_share_locks;
    std::mutex m_pool_mutex;
    std::vector<CURL*> m_idle;
};

}  // namespace

std::shared_ptr<HttpPort> make_linux_http_port() { return std::make_shared<CurlHttp>(); }

}  // namespace torvel::linux_platform
