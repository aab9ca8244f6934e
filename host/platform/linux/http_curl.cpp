/*
 * Sends HTTP requests through libcurl in two ways: post() blocks its thread until the transfer
 * ends, while start_get() returns a CurlGet that moves forward only inside status(). Both first
 * pass prepare_client(), which sets up the shared caches once, then borrow an easy handle from the
 * pool and return it with give_back(). Several threads may do this at once: one mutex guards the
 * setup, one the pool, and an array of them the caches. A CurlGet keeps its client alive, so the
 * pool outlasts its transfers.
 */
#include "platform/linux/http_curl.hpp"

#include <curl/curl.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/data_folder.hpp"

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kClientUnavailable = 2;  // CURLE_FAILED_INIT

// libcurl aborts the transfer when the return value differs from the number of bytes offered.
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

class CurlHttp final : public CurlHttpClient, public std::enable_shared_from_this<CurlHttp> {
public:
    // Handles go before the share, since libcurl refuses to free a share that a handle still uses.
    ~CurlHttp() override {
        for (CURL* handle : m_idle) curl_easy_cleanup(handle);
        if (m_share != nullptr) curl_share_cleanup(m_share);
    }

    PlatformResult<void> prepare_client() override {
        std::lock_guard lock(m_client_mutex);
        // m_share is set only after the whole setup, so a failure leaves it null and the next
        // request tries again. Once set it stays the same until destruction, which is why later
        // reads need no lock.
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
            // curl_slist_append has made its own copy, so this one can be wiped at once. On
            // failure it returns null and leaves the old list whole, and HeaderList still wipes
            // and frees that.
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
        // Without this, libcurl may use signals for name lookup time-outs, which does not suit a
        // program with several threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_SHARE, m_share);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
        curl_easy_setopt(handle, CURLOPT_USERAGENT, (std::string(kProductName) + "/" + kProductVersion).c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so the request must stay unchanged until the transfer
        // ends. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text.data());

        const CURLcode result = curl_easy_perform(handle);
        long status = 0;
        // The status must be read before give_back(), which resets the handle and lets another
        // thread take it.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        give_back(handle);

        // Any complete answer counts as success here, also a 302 or a 429; the caller judges the
        // status.
        if (result == CURLE_OK) {
            return HttpResponse{static_cast<int>(status), std::move(body)};
        }
        const PlatformError error{static_cast<std::uint32_t>(result),
                                  error_text[0] != '\0' ? error_text.data() : curl_easy_strerror(result)};
        // A status means the head arrived and the body broke off.
        if (status != 0) {
            // When a 200 answer times out midway, the response carries 200 and, in place of a
            // body, the error with code 28; the part already received is dropped.
            return HttpResponse{static_cast<int>(status), std::unexpected(error)};
        }
        return std::unexpected(error);
    }

    Pending<std::vector<std::uint8_t>> start_get(const HttpGetRequest& request) override;

    // The transfers borrow the pool's handles; a handle goes back once its
    // transfer is dropped.
    CURLSH* share() const { return m_share; }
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

private:
    // Each kind of shared data has its own mutex, picked by the number libcurl passes. The access
    // kind is ignored, so readers also wait for each other.
    static void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlHttp*>(self)->m_share_locks.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock_shared(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlHttp*>(self)->m_share_locks.at(static_cast<std::size_t>(data)).unlock();
    }

    std::mutex m_client_mutex;
    CURLSH* m_share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_share_locks;
    std::mutex m_pool_mutex;
    std::vector<CURL*> m_idle;
};

// One GET on its own multi handle, advanced by each status() call.
class CurlGet final : public PendingOperation<std::vector<std::uint8_t>> {
public:
    CurlGet(std::shared_ptr<CurlHttp> client, const HttpGetRequest& request)
        : m_client(std::move(client)), m_max_bytes(request.max_bytes) {
        // An early exit leaves m_result at CURLE_FAILED_INIT, so the first status() reports an
        // error without driving a transfer.
        if (!m_client->prepare_client()) {
            m_finished = true;
            return;
        }
        m_multi = curl_multi_init();
        m_easy = m_client->take_handle();
        if (m_multi == nullptr || m_easy == nullptr) {
            m_finished = true;
            return;
        }
        const std::string agent = std::string(kProductName) + "/" + kProductVersion;
        curl_easy_setopt(m_easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, request.max_redirects);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(m_easy, CURLOPT_SHARE, m_client->share());
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
        // Refuses a body whose announced length is over the cap; receive() covers the rest.
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
        // Turns a status of 400 or more into a failed transfer, so an error page is not taken for
        // the download.
        curl_easy_setopt(m_easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlGet::receive);
        // libcurl keeps this raw pointer, so the object must stay at one address until the
        // destructor has detached the handle.
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_multi_add_handle(m_multi, m_easy);
    }

    ~CurlGet() override {
        // The handle must leave the multi handle before the pool can lend it to another request.
        // Dropping an unfinished transfer abandons it here.
        if (m_multi != nullptr && m_easy != nullptr) curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy != nullptr) m_client->give_back(m_easy);
        if (m_multi != nullptr) curl_multi_cleanup(m_multi);
    }

    PlatformResult<OperationStatus> status() override {
        // After the end libcurl is not driven again and the answer stays the same. Until then each
        // poll does what it can without waiting, so the time limit too is noticed only during a
        // poll.
        if (!m_finished) {
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    m_finished = true;
                    m_result = message->data.result;
                }
            }
        }
        if (!m_finished) return OperationStatus::started;
        return succeeded() ? OperationStatus::completed : OperationStatus::error;
    }

    PlatformResult<std::vector<std::uint8_t>> results() override {
        if (!succeeded()) {
            // A write refused by receive() ends as a write error in libcurl; the flag restores the
            // real reason.
            const CURLcode code = m_too_large ? CURLE_FILESIZE_EXCEEDED : m_result;
            return platform_failure(code, curl_easy_strerror(code));
        }
        // The body is moved out, so it can be taken only once.
        return std::move(m_body);
    }

private:
    bool succeeded() const { return m_finished && m_result == CURLE_OK && !m_too_large; }

    static size_t receive(char* data, size_t size, size_t count, void* self) {
        auto* get = static_cast<CurlGet*>(self);
        const size_t bytes = size * count;
        // Servers that send no length are held to the cap here.
        if (get->m_body.size() + bytes > get->m_max_bytes) {
            // With a cap of 64, a body of 64 bytes passes and one of 65 does not; returning 0 for
            // a piece that holds data aborts the transfer.
            get->m_too_large = true;
            return 0;
        }
        get->m_body.insert(get->m_body.end(), data, data + bytes);
        return bytes;
    }

    std::shared_ptr<CurlHttp> m_client;
    std::size_t m_max_bytes;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    std::vector<std::uint8_t> m_body;
    bool m_finished = false;
    CURLcode m_result = CURLE_FAILED_INIT;
    bool m_too_large = false;
};

Pending<std::vector<std::uint8_t>> CurlHttp::start_get(const HttpGetRequest& request) {
    // shared_from_this() needs a client owned by a shared_ptr, which make_linux_http_port()
    // provides.
    return std::make_unique<CurlGet>(shared_from_this(), request);
}

}  // namespace

std::shared_ptr<CurlHttpClient> make_linux_http_port() { return std::make_shared<CurlHttp>(); }

}  // namespace torvel::linux_platform
