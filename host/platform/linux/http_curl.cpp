#include "platform/linux/http_curl.hpp"

// The calls go through the table below, so the header's checking macros
// (which call the functions by name) are left out.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/data_folder.hpp"

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kClientUnavailable = 2;  // CURLE_FAILED_INIT

// libcurl is opened on the first request, not linked: the assistant and album
// art from the web are its only users and most sessions make no request, while
// the library brings its TLS, directory and streaming libraries (about 4 MB
// mapped into the process) along with it.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_share_init) share_init;
    decltype(&curl_share_setopt) share_setopt;
    decltype(&curl_share_cleanup) share_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

// Opens the library once for the process and keeps it open. On failure the
// table is empty and `error` says why; every later call gives the same answer.
const CurlApi* load_curl(std::string& error) {
    static std::once_flag once;
    static CurlApi api{};
    static bool loaded = false;
    static std::string failure;
    std::call_once(once, [] {
        void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            failure = std::string("could not load ") + kCurlLibrary + ": " + (reason != nullptr ? reason : "unknown error");
            return;
        }
        bool complete = true;
        const auto bind = [&](auto& slot, const char* name) {
            void* symbol = dlsym(library, name);
            if (symbol == nullptr) {
                complete = false;
                if (failure.empty()) failure = std::string(kCurlLibrary) + " has no " + name;
            }
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
        };
        bind(api.global_init, "curl_global_init");
        bind(api.easy_strerror, "curl_easy_strerror");
        bind(api.easy_init, "curl_easy_init");
        bind(api.easy_cleanup, "curl_easy_cleanup");
        bind(api.easy_reset, "curl_easy_reset");
        bind(api.easy_setopt, "curl_easy_setopt");
        bind(api.easy_getinfo, "curl_easy_getinfo");
        bind(api.easy_perform, "curl_easy_perform");
        bind(api.share_init, "curl_share_init");
        bind(api.share_setopt, "curl_share_setopt");
        bind(api.share_cleanup, "curl_share_cleanup");
        bind(api.slist_append, "curl_slist_append");
        bind(api.slist_free_all, "curl_slist_free_all");
        bind(api.multi_init, "curl_multi_init");
        bind(api.multi_add_handle, "curl_multi_add_handle");
        bind(api.multi_remove_handle, "curl_multi_remove_handle");
        bind(api.multi_perform, "curl_multi_perform");
        bind(api.multi_info_read, "curl_multi_info_read");
        bind(api.multi_cleanup, "curl_multi_cleanup");
        // A library without every call is not used; it stays mapped, as
        // unloading one that may have started threads is not safe.
        loaded = complete;
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &api;
}

// libcurl aborts the transfer when the return value differs from the number of bytes offered.
size_t append_body(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Header lines can carry a credential (the assistant's key), so they are
// overwritten before their memory is given back.
struct HeaderList {
    const CurlApi& curl;
    curl_slist* list = nullptr;
    ~HeaderList() {
        for (curl_slist* entry = list; entry != nullptr; entry = entry->next) {
            explicit_bzero(entry->data, std::strlen(entry->data));
        }
        curl.slist_free_all(list);
    }
};

class CurlHttp final : public CurlHttpClient, public std::enable_shared_from_this<CurlHttp> {
public:
    ~CurlHttp() override {
        if (m_curl == nullptr) return;
        for (CURL* handle : m_idle) m_curl->easy_cleanup(handle);
        if (m_share != nullptr) m_curl->share_cleanup(m_share);
    }

    PlatformResult<void> prepare_client() override {
        std::lock_guard lock(m_client_mutex);
        if (m_share != nullptr) return {};
        std::string unavailable;
        const CurlApi* curl = load_curl(unavailable);
        if (curl == nullptr) return platform_failure(kClientUnavailable, unavailable);
        if (const CURLcode init = curl->global_init(CURL_GLOBAL_DEFAULT); init != CURLE_OK) {
            return platform_failure(init, curl->easy_strerror(init));
        }
        CURLSH* share = curl->share_init();
        if (share == nullptr) return platform_failure(kClientUnavailable, "curl_share_init failed");
        // Connections themselves are not shared between threads (libcurl
        // does not support that); each pooled handle keeps its own.
        curl->share_setopt(share, CURLSHOPT_LOCKFUNC, &CurlHttp::lock_shared);
        curl->share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CurlHttp::unlock_shared);
        curl->share_setopt(share, CURLSHOPT_USERDATA, this);
        curl->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        m_curl = curl;
        m_share = share;
        return {};
    }

    // Set once prepare_client() succeeded, and never changed after.
    const CurlApi& curl() const { return *m_curl; }

    PlatformResult<HttpResponse> post(const HttpRequest& request) override {
        if (auto ready = prepare_client(); !ready) return std::unexpected(ready.error());
        const CurlApi& curl = *m_curl;
        CURL* handle = take_handle();
        if (handle == nullptr) return platform_failure(kClientUnavailable, "curl_easy_init failed");

        HeaderList headers{curl};
        for (const HttpHeader& header : request.headers) {
            std::string line = header.name + ": " + header.value;
            curl_slist* grown = curl.slist_append(headers.list, line.c_str());
            explicit_bzero(line.data(), line.size());
            if (grown == nullptr) {
                give_back(handle);
                return platform_failure(CURLE_OUT_OF_MEMORY, "could not build the request headers");
            }
            headers.list = grown;
        }

        std::string body;
        std::array<char, CURL_ERROR_SIZE> error_text{};
        curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
        curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(handle, CURLOPT_SHARE, m_share);
        curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
        curl.easy_setopt(handle, CURLOPT_USERAGENT, (std::string(kProductName) + "/" + kProductVersion).c_str());
        curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);
        curl.easy_setopt(handle, CURLOPT_POST, 1L);
        curl.easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
        curl.easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text.data());

        const CURLcode result = curl.easy_perform(handle);
        long status = 0;
        curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        give_back(handle);

        if (result == CURLE_OK) {
            return HttpResponse{static_cast<int>(status), std::move(body)};
        }
        const PlatformError error{static_cast<std::uint32_t>(result),
                                  error_text[0] != '\0' ? error_text.data() : curl.easy_strerror(result)};
        // A status means the head arrived and the body broke off.
        if (status != 0) {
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
        return m_curl->easy_init();
    }

    // Reset clears the options of the last request (its headers and body
    // pointers) but keeps the handle's open connections for the next one.
    void give_back(CURL* handle) {
        m_curl->easy_reset(handle);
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
    const CurlApi* m_curl = nullptr;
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
        if (auto ready = m_client->prepare_client(); !ready) {
            m_unavailable = ready.error();
            m_finished = true;
            return;
        }
        m_curl = &m_client->curl();
        m_multi = m_curl->multi_init();
        m_easy = m_client->take_handle();
        if (m_multi == nullptr || m_easy == nullptr) {
            m_finished = true;
            return;
        }
        const std::string agent = std::string(kProductName) + "/" + kProductVersion;
        m_curl->easy_setopt(m_easy, CURLOPT_URL, request.url.c_str());
        m_curl->easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        m_curl->easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        m_curl->easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        m_curl->easy_setopt(m_easy, CURLOPT_MAXREDIRS, request.max_redirects);
        m_curl->easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        m_curl->easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        m_curl->easy_setopt(m_easy, CURLOPT_SHARE, m_client->share());
        m_curl->easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
        m_curl->easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
        m_curl->easy_setopt(m_easy, CURLOPT_FAILONERROR, 1L);
        m_curl->easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        m_curl->easy_setopt(m_easy, CURLOPT_USERAGENT, agent.c_str());
        m_curl->easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlGet::receive);
        m_curl->easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        m_curl->multi_add_handle(m_multi, m_easy);
    }

    ~CurlGet() override {
        if (m_multi != nullptr && m_easy != nullptr) m_curl->multi_remove_handle(m_multi, m_easy);
        if (m_easy != nullptr) m_client->give_back(m_easy);
        if (m_multi != nullptr) m_curl->multi_cleanup(m_multi);
    }

    PlatformResult<OperationStatus> status() override {
        if (!m_finished) {
            int running = 0;
            m_curl->multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* message = m_curl->multi_info_read(m_multi, &queued)) {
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
            // The client never came up: say why, as a POST would.
            if (m_unavailable) return std::unexpected(*m_unavailable);
            const CURLcode code = m_too_large ? CURLE_FILESIZE_EXCEEDED : m_result;
            return platform_failure(code, m_curl->easy_strerror(code));
        }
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
    // Why the client could not be prepared; otherwise m_curl is set.
    std::optional<PlatformError> m_unavailable;
    const CurlApi* m_curl = nullptr;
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
