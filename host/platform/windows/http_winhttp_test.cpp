/*
 * Runs the WinHTTP client against servers on the loopback address, partly through run_chat and
 * partly through the port directly. The fake server records each request and answers with a
 * status, a body and an optional delay, which lets the tests check both what was sent and how long
 * a call may take. Time-out and connection failures are recognised by exact error codes. The
 * certificate test uses a separate HTTPS server and a second, lenient client to show why the
 * refusal happened.
 */
#include "platform/windows/http_winhttp.hpp"

#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "../../../tests/fakes/fake_chat_server.hpp"
#include "platform/windows/windows_test_support.hpp"
#include "prism/chat_endpoint.hpp"
#include "prism/chat_service.hpp"

namespace torvel::windows_platform {
namespace {

using testing::FakeChatServer;
using testing::FakeReply;
using testing::FakeRequest;

// These are Win32 codes in HRESULT form: the code sits in the low 16 bits below 0x8007, so 12002,
// which is 0x2EE2, becomes 0x80072EE2.
constexpr std::uint32_t kTimedOut = 0x80072EE2;       // ERROR_WINHTTP_TIMEOUT
constexpr std::uint32_t kCannotConnect = 0x80072EFD;  // ERROR_WINHTTP_CANNOT_CONNECT
constexpr std::uint32_t kSecureFailure = 0x80072F8F;  // ERROR_WINHTTP_SECURE_FAILURE
constexpr std::uint32_t kSecureChannelError = 0x80072F7D;  // ERROR_WINHTTP_SECURE_CHANNEL_ERROR

// Wraps the text in the smallest answer used here: one choice with an assistant message.
std::string chat_completion(const std::string& content) {
    return Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
}

// Chooses the reply from the last message of the chat, so a test selects the server's behaviour by
// what it says.
FakeReply scripted(const FakeRequest& request) {
    const Json body = Json::parse(request.body, nullptr, false);
    // Parsing without exceptions turns a malformed body into a non-object. The message is then
    // empty and the server answers 400 instead of throwing inside the handler.
    const std::string message = body.is_object() ? body["messages"].back()["content"].get<std::string>() : "";
    if (message == "json") return {200, chat_completion(R"({"reply":"From JSON."})")};
    if (message == "limited") return {429, std::string(300, 'x')};
    if (message == "slow") return {200, chat_completion("late"), std::chrono::milliseconds(300)};
    return {400, "unexpected message"};
}

class WinHttpTest : public ::testing::Test {
protected:
    // Runs the whole chat command with only its surroundings replaced: a fixed key, the port under
    // test, and an environment that knows just the base URL variable and reports every other name
    // as unset.
    std::expected<Json, std::string> chat(const std::string& base, std::string message) {
        prism::ChatDependencies dependencies;
        dependencies.resolve_key = [] { return std::expected<std::string, std::string>("gsk_loopback"); };
        dependencies.http = m_http.get();
        dependencies.environment = [base](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == prism::kBaseUrlVariable) return base;
            return std::nullopt;
        };
        return prism::run_chat(dependencies, prism::ChatRequest{std::move(message), {}, {}, false});
    }

    // Bypasses the chat layer, so a test can pick its own time-out and see the raw status and
    // error code.
    PlatformResult<HttpResponse> post(const std::string& url, std::chrono::milliseconds timeout) {
        return m_http->post(HttpRequest{url, {{"Content-Type", "application/json"}}, "{}", timeout});
    }

    std::shared_ptr<HttpPort> m_http = make_windows_http_port();
};

TEST_F(WinHttpTest, talks_to_a_loopback_service_with_the_key_and_reads_its_answers) {
    FakeChatServer server(scripted);
    EXPECT_EQ(chat(server.base_url(), "json"), Json({{"reply", "From JSON."}}));
    // The server sends 300 characters and the error text keeps 260 of them.
    EXPECT_EQ(chat(server.base_url(), "limited"), std::unexpected("Groq API error (429): " + std::string(260, 'x')));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/openai/v1/chat/completions");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer gsk_loopback");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    // Only the start is compared, so a change of version does not break the test.
    EXPECT_EQ(requests[0].headers.at("user-agent").rfind("TORVEL/", 0), 0u);
    EXPECT_EQ(Json::parse(requests[0].body)["model"], "openai/gpt-oss-20b");
}

TEST_F(WinHttpTest, overlapping_calls_share_the_session_and_all_answer) {
    FakeChatServer server(scripted);
    // Four replies of 300 ms each, handled one after another, would take at least 1200 ms.
    // Finishing sooner proves that the calls overlapped.
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::future<std::expected<Json, std::string>>> calls;
    for (int i = 0; i < 4; ++i) {
        // The async launch policy forces a thread for each call; a deferred call would run only at
        // get(), one by one.
        calls.push_back(std::async(std::launch::async, [&] { return chat(server.base_url(), "slow"); }));
    }
    for (auto& call : calls) EXPECT_EQ(call.get(), Json({{"reply", "late"}}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200))
        << "the calls waited for each other";
}

TEST_F(WinHttpTest, a_redirect_is_answered_as_it_is_not_followed) {
    FakeChatServer server([](const FakeRequest&) {
        return FakeReply{302, "", std::chrono::milliseconds(0), "Location: /elsewhere\r\n"};
    });
    auto response = post(server.base_url() + "/start", std::chrono::milliseconds(5000));
    ASSERT_TRUE(response) << response.error().describe();
    EXPECT_EQ(response->status, 302);
    const auto requests = server.requests();
    // A client that followed the redirect would have sent a second request, for /elsewhere.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/start");
}

TEST_F(WinHttpTest, the_total_time_out_covers_waiting_for_the_answer) {
    // The server accepts the connection but holds its answer for 5 seconds, so the 600 ms run out
    // while waiting for the headers.
    FakeChatServer server([](const FakeRequest&) { return FakeReply{200, "{}", std::chrono::seconds(5)}; });
    const auto started = std::chrono::steady_clock::now();
    auto response = post(server.base_url(), std::chrono::milliseconds(600));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().code, kTimedOut) << response.error().describe();
    EXPECT_FALSE(response.error().message.empty());
    // The lower bound sits a little under 600 ms to allow for timer rounding. The upper bound is
    // well under the server's delay, so waiting for the answer cannot pass.
    EXPECT_GE(elapsed, std::chrono::milliseconds(550));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

TEST_F(WinHttpTest, a_service_that_stalls_fails_the_chat_after_fifteen_seconds) {
    // The delay of 20 seconds lies beyond the chat's own limit, which this test does not set but
    // measures from outside. It therefore takes about 15 seconds to run.
    FakeChatServer server([](const FakeRequest&) { return FakeReply{200, chat_completion("too late"), std::chrono::seconds(20)}; });
    const auto started = std::chrono::steady_clock::now();
    auto result = chat(server.base_url(), "anything");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Failed to call Groq API: ")) << result.error();
    char code[16];
    std::snprintf(code, sizeof code, "(0x%08X)", kTimedOut);
    // The failure text ends with the code in brackets, here "(0x80072EE2)", so the cause can be
    // checked without relying on the system's wording.
    EXPECT_TRUE(result.error().ends_with(code)) << result.error();
    EXPECT_GE(elapsed, std::chrono::milliseconds(14900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(17000));
}

TEST_F(WinHttpTest, a_refused_connection_is_a_call_failure) {
    int closed_port = 0;
    {
        // The server lives only inside this block. Afterwards its port is known but nobody listens
        // on it, so connecting is refused.
        FakeChatServer gone(scripted);
        closed_port = gone.port();
    }
    auto result = chat("http://127.0.0.1:" + std::to_string(closed_port), "json");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Failed to call Groq API: ")) << result.error();
    char code[16];
    std::snprintf(code, sizeof code, "(0x%08X)", kCannotConnect);
    EXPECT_TRUE(result.error().ends_with(code)) << result.error();
}

// The status a GET to `url` (https://127.0.0.1:PORT/) answers with every
// certificate check switched off, or 0 when no TLS connection was made.
int answer_without_certificate_checks(const std::string& url) {
    const int port = std::atoi(url.c_str() + url.rfind(':') + 1);
    HINTERNET session = WinHttpOpen(L"probe", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    // Each handle is opened only if the one before it exists, so a failure falls through to the
    // clean-up with the later handles null.
    HINTERNET connection = session ? WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(port), 0) : nullptr;
    HINTERNET request = connection ? WinHttpOpenRequest(connection, L"GET", L"/", nullptr, WINHTTP_NO_REFERER,
                                                        WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)
                                   : nullptr;
    DWORD status = 0;
    DWORD ignore = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                   SECURITY_FLAG_IGNORE_CERT_DATE_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    DWORD size = sizeof status;
    // The options must be set before sending, since the certificate is judged during the
    // handshake. If any step fails, status stays 0.
    if (request != nullptr && WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &ignore, sizeof ignore) &&
        WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
        WinHttpReceiveResponse(request, nullptr)) {
        WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                            &status, &size, WINHTTP_NO_HEADER_INDEX);
    }
    // Closes in reverse order of opening: the request, then its connection, then the session.
    for (HINTERNET handle : {request, connection, session}) {
        if (handle != nullptr) WinHttpCloseHandle(handle);
    }
    return static_cast<int>(status);
}

// tests/windows/run.sh serves HTTPS on loopback with a certificate nobody
// signed; the client must refuse to talk to it.
TEST_F(WinHttpTest, refuses_a_server_whose_certificate_is_not_trusted) {
    const char* untrusted = std::getenv("TORVEL_WINE_UNTRUSTED_TLS_URL");
    if (untrusted == nullptr) GTEST_SKIP() << "needs the HTTPS server of tests/windows/run.sh";
    auto response = post(untrusted, std::chrono::milliseconds(5000));
    ASSERT_FALSE(response) << "answered " << response->status;
    // Windows names the untrusted certificate; Wine reports the handshake as failed.
    const std::uint32_t refused = windows_testing::running_under_wine() ? kSecureChannelError : kSecureFailure;
    EXPECT_EQ(response.error().code, refused) << response.error().describe();
    // A second request with the checks off must succeed. Otherwise a dead server or a broken
    // handshake could pass for a refused certificate.
    EXPECT_EQ(answer_without_certificate_checks(untrusted), 200)
        << "the server must be reachable over TLS, so that the refusal is the certificate's";
}

}  // namespace
}  // namespace torvel::windows_platform
