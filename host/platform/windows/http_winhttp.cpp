/*
 * Sends HTTP POST requests through synchronous WinHTTP calls and returns the status and body, or
 * the system's error. A post fixes its deadline first, makes sure the shared session exists,
 * splits the URL, and then opens its own connection and request handles. Before sending, before
 * waiting for the headers and before each piece of the body, the time-outs are set again to what
 * is left until the deadline. The session is the only state that calls share; a mutex guards its
 * creation.
 */
#include "platform/windows/http_winhttp.hpp"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "core/data_folder.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

using Clock = std::chrono::steady_clock;

// Upper bound for one read, so the body buffer grows by at most 65,536 bytes per pass however much
// is reported as available.
constexpr DWORD kReadChunk = 64 * 1024;

// What WinHTTP's codes mean, for systems whose winhttp.dll carries no
// message text for them.
const char* winhttp_description(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_TIMEOUT: return "The operation timed out";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "The server name or address could not be resolved";
        case ERROR_WINHTTP_CANNOT_CONNECT: return "A connection with the server could not be established";
        case ERROR_WINHTTP_CONNECTION_ERROR: return "The connection with the server was reset or terminated";
        case ERROR_WINHTTP_SECURE_FAILURE: return "A security error occurred (the server's certificate was not accepted)";
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "The server returned an invalid or unrecognized response";
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "The URL scheme could not be recognized or is not supported";
        case ERROR_WINHTTP_INVALID_URL: return "The URL is invalid";
        default: return nullptr;
    }
}

// The system's own text wins; the built-in description is used only when that text is empty, and a
// code unknown to both keeps its empty message.
PlatformError http_error(DWORD code) {
    PlatformError error = error_from_win32(code);
    if (error.message.empty()) {
        if (const char* description = winhttp_description(code)) error.message = description;
    }
    return error;
}

// Must be called directly after the failing WinHTTP call, because a later system call may
// overwrite the thread's last error.
PlatformError last_http_error() { return http_error(GetLastError()); }

// Owns one WinHTTP handle and closes it on scope exit, so the early returns in post leak nothing.
// Copying is disabled because two owners would close the same handle twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (m_handle != nullptr) WinHttpCloseHandle(m_handle);
    }
    [[nodiscard]] HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

// The path includes the query string, the form in which WinHttpOpenRequest expects its object
// name.
struct UrlParts {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;
};

PlatformResult<UrlParts> split_url(const std::string& url) {
    const std::wstring wide = wide_from_utf8(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 asks for pointers into the given text.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        return std::unexpected(last_http_error());
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTPS && parts.nScheme != INTERNET_SCHEME_HTTP) {
        return std::unexpected(http_error(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    }
    UrlParts result;
    result.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    // The component pointers point into the local wide text and are not null-terminated, so each
    // part is copied out by its length before that text is destroyed.
    result.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    result.port = parts.nPort;
    result.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo != nullptr) result.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (result.path.empty()) result.path = L"/";
    return result;
}

// Writes each header as "Name: value" followed by CR LF, as WinHTTP expects them. No headers give
// an empty string, which post handles separately.
std::wstring header_block(const std::vector<HttpHeader>& headers) {
    std::string block;
    for (const HttpHeader& header : headers) block += header.name + ": " + header.value + "\r\n";
    return wide_from_utf8(block);
}

// Gives the next step of `request` only the time left before `deadline`;
// fails with a time-out once none is left.
PlatformResult<void> limit_next_step(HINTERNET request, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // This check also keeps 0 away from WinHTTP, which takes a time-out of 0 as no limit. The cast
    // to milliseconds rounds down, so less than one millisecond left already counts as expired.
    if (left <= 0) return std::unexpected(http_error(ERROR_WINHTTP_TIMEOUT));
    const int ms = static_cast<int>(std::min<long long>(left, INT_MAX));
    // The four values limit resolving, connecting, sending and receiving. Each gets the full
    // remainder, as the steps still to come are not known here.
    if (!WinHttpSetTimeouts(request, ms, ms, ms, ms)) return std::unexpected(last_http_error());
    // Waiting for the answer's headers has a limit of its own (90 s unless set).
    DWORD response_ms = static_cast<DWORD>(ms);
    if (!WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms, sizeof response_ms)) {
        return std::unexpected(last_http_error());
    }
    return {};
}

// Collects the body until WinHTTP reports no more data. A failure part way returns the error and
// drops what was read so far. The deadline is checked on every pass, so a server that sends slowly
// but steadily cannot keep the call going without end.
PlatformResult<std::string> read_body(HINTERNET request, Clock::time_point deadline) {
    std::string body;
    while (true) {
        if (auto limited = limit_next_step(request, deadline); !limited) return std::unexpected(limited.error());
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) return std::unexpected(last_http_error());
        if (available == 0) return body;
        const std::size_t start = body.size();
        // Makes room for the read directly inside the string. With 100,000 bytes available this
        // pass asks for 65,536 and leaves the rest to later passes.
        body.resize(start + std::min(available, kReadChunk));
        DWORD read = 0;
        if (!WinHttpReadData(request, body.data() + start, static_cast<DWORD>(body.size() - start), &read)) {
            return std::unexpected(last_http_error());
        }
        // Cuts off the part of the buffer that the read did not fill, which would otherwise stay
        // in the body as zero bytes.
        body.resize(start + read);
        if (read == 0) return body;
    }
}

class WinHttpClient : public HttpPort {
public:
    ~WinHttpClient() override {
        if (m_session != nullptr) WinHttpCloseHandle(m_session);
    }

    // Safe to repeat: once a session exists the call returns at once. After a failure m_session is
    // still null, so the next call tries again.
    PlatformResult<void> prepare_client() override {
        std::lock_guard lock(m_mutex);
        if (m_session != nullptr) return {};
        const std::wstring agent = wide_from_utf8(std::string(kProductName) + "/" + kProductVersion);
        // The last argument, 0, selects synchronous mode. The code depends on it: each later call
        // blocks until its step is done, and buffers on the stack stay valid for that long.
        m_session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0);
        if (m_session == nullptr) return std::unexpected(last_http_error());
        return {};
    }

    PlatformResult<HttpResponse> post(const HttpRequest& request) override {
        // Taken before anything else, so creating the session and opening the handles also use up
        // the request's time.
        const Clock::time_point deadline = Clock::now() + request.total_timeout;
        if (auto ready = prepare_client(); !ready) return std::unexpected(ready.error());
        auto url = split_url(request.url);
        if (!url) return std::unexpected(url.error());

        // m_session is read without the lock here. That works because prepare_client has just
        // taken the lock, and a session once set stays unchanged until the destructor.
        InternetHandle connection(WinHttpConnect(m_session, url->host.c_str(), url->port, 0));
        if (!connection) return std::unexpected(last_http_error());
        // Declared after the connection, so it is destroyed first: the request closes before the
        // connection it belongs to.
        InternetHandle handle(WinHttpOpenRequest(connection.get(), L"POST", url->path.c_str(), nullptr,
                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                 url->secure ? WINHTTP_FLAG_SECURE : 0));
        if (!handle) return std::unexpected(last_http_error());
        // Must be set before sending. A 302 then comes back to the caller as status 302.
        DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
        if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects)) {
            return std::unexpected(last_http_error());
        }

        // WinHTTP takes lengths as 32-bit values; a larger body would be cut by the cast below.
        if (request.body.size() > MAXDWORD) return std::unexpected(http_error(ERROR_INVALID_PARAMETER));
        const std::wstring headers = header_block(request.headers);
        const auto body_size = static_cast<DWORD>(request.body.size());
        if (auto limited = limit_next_step(handle.get(), deadline); !limited) return std::unexpected(limited.error());
        // The header length of -1 means the text is null-terminated. The whole body goes out with
        // this call, so its size is given both as the part sent now and as the total.
        if (!WinHttpSendRequest(handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                headers.empty() ? 0 : static_cast<DWORD>(-1L),
                                const_cast<char*>(request.body.data()), body_size, body_size, 0)) {
            return std::unexpected(last_http_error());
        }
        if (auto limited = limit_next_step(handle.get(), deadline); !limited) return std::unexpected(limited.error());
        if (!WinHttpReceiveResponse(handle.get(), nullptr)) return std::unexpected(last_http_error());

        DWORD status = 0;
        DWORD status_size = sizeof status;
        if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
            return std::unexpected(last_http_error());
        }
        // Any status counts as a response, 4xx and 5xx included. The body keeps its own result, so
        // a failed body read still leaves the status to the caller.
        return HttpResponse{static_cast<int>(status), read_body(handle.get(), deadline)};
    }

private:
    std::mutex m_mutex;
    // Null until the first successful prepare_client; written under m_mutex.
    HINTERNET m_session = nullptr;
};

}  // namespace

std::shared_ptr<HttpPort> make_windows_http_port() { return std::make_shared<WinHttpClient>(); }

}  // namespace torvel::windows_platform
