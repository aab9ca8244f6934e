#include "devhost/request_guard.hpp"

#include <gtest/gtest.h>

namespace torvel::devhost {
namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

struct GuardCase {
    const char* name;
    RequestCredentials request;
    TokenSource accepted;
    Verdict expected;
};

constexpr const char* kOwnHost = "127.0.0.1:8123";

TEST(RequestGuard, admits_only_the_token_holder_from_its_own_origin) {
    const std::string cookie = RequestGuard(kToken, 8123).session_cookie().substr(0, 84);
    const GuardCase cases[] = {
        {"nothing", {}, TokenSource::explicit_only, Verdict::missing_token},
        {"bearer", {.authorization = std::string("Bearer ") + kToken}, TokenSource::explicit_only, Verdict::allowed},
        {"bearer, any case", {.authorization = std::string("bearer ") + kToken}, TokenSource::explicit_only,
         Verdict::allowed},
        {"wrong bearer", {.authorization = "Bearer 0123456789abcdef0123456789abcdee"}, TokenSource::explicit_only,
         Verdict::missing_token},
        {"token as basic credentials", {.authorization = std::string("Basic ") + kToken}, TokenSource::explicit_only,
         Verdict::missing_token},
        {"prefix of the token", {.token_parameter = "0123456789abcdef"}, TokenSource::explicit_only,
         Verdict::missing_token},
        {"empty token parameter", {.token_parameter = ""}, TokenSource::explicit_only, Verdict::missing_token},
        {"query parameter", {.token_parameter = kToken}, TokenSource::explicit_only, Verdict::allowed},
        {"cookie for the page's files", {.cookie = "a=b; " + cookie}, TokenSource::session_cookie, Verdict::allowed},
        {"cookie for a command", {.cookie = cookie}, TokenSource::explicit_only, Verdict::missing_token},
        {"cookie of another port", {.cookie = "torvel_devhost_9999=" + cookie.substr(20)},
         TokenSource::session_cookie, Verdict::missing_token},
        {"the raw token as the cookie", {.cookie = "torvel_devhost_8123=" + std::string(kToken)},
         TokenSource::session_cookie, Verdict::missing_token},
        {"own origin", {.token_parameter = kToken, .origin = "http://127.0.0.1:8123"}, TokenSource::explicit_only,
         Verdict::allowed},
        {"own origin by name", {.token_parameter = kToken, .origin = "http://localhost:8123"},
         TokenSource::explicit_only, Verdict::allowed},
        {"other port", {.token_parameter = kToken, .origin = "http://127.0.0.1:8124"}, TokenSource::explicit_only,
         Verdict::foreign_origin},
        {"other site", {.token_parameter = kToken, .origin = "https://example.com"}, TokenSource::explicit_only,
         Verdict::foreign_origin},
        {"opaque origin", {.token_parameter = kToken, .origin = "null"}, TokenSource::explicit_only,
         Verdict::foreign_origin},
        {"other site without token", {.origin = "https://example.com"}, TokenSource::session_cookie,
         Verdict::foreign_origin},
    };
    const RequestGuard guard(kToken, 8123);
    for (const auto& c : cases) {
        RequestCredentials request = c.request;
        request.host = kOwnHost;
        EXPECT_EQ(guard.check(request, c.accepted), c.expected) << c.name;
    }
}

TEST(RequestGuard, refuses_every_host_but_its_own_address_and_port_whatever_the_token) {
    const RequestGuard guard(kToken, 8123);
    const std::string cookie = guard.session_cookie().substr(0, 84);
    const std::pair<std::optional<std::string>, Verdict> hosts[] = {
        {kOwnHost, Verdict::allowed},
        {"localhost:8123", Verdict::allowed},
        {std::nullopt, Verdict::foreign_host},
        {"", Verdict::foreign_host},
        {"127.0.0.1", Verdict::foreign_host},
        {"127.0.0.1:8124", Verdict::foreign_host},
        {"rebound.example:8123", Verdict::foreign_host},
        {"127.0.0.1:8123.rebound.example", Verdict::foreign_host},
    };
    for (const auto& [host, expected] : hosts) {
        SCOPED_TRACE(host.value_or("(none)"));
        EXPECT_EQ(guard.check({.token_parameter = kToken, .host = host}, TokenSource::explicit_only), expected);
        EXPECT_EQ(guard.check({.cookie = cookie, .host = host}, TokenSource::session_cookie), expected);
    }
}

TEST(RequestGuard, session_cookie_is_scoped_to_the_port_and_hidden_from_scripts_and_not_the_token) {
    const RequestGuard guard(kToken, 8123);
    const std::string cookie = guard.session_cookie();
    EXPECT_TRUE(cookie.starts_with("torvel_devhost_8123=")) << cookie;
    EXPECT_TRUE(cookie.ends_with("; Path=/; HttpOnly; SameSite=Strict")) << cookie;
    EXPECT_EQ(cookie.find(kToken), std::string::npos) << cookie;
    // The same run keeps one value; another token or port gets another.
    const std::string value = cookie.substr(20, 64);
    EXPECT_EQ(RequestGuard(kToken, 8123).session_cookie(), cookie);
    EXPECT_EQ(RequestGuard(kToken, 8124).session_cookie().find(value), std::string::npos);
    EXPECT_EQ(RequestGuard("fedcba9876543210fedcba9876543210", 8123).session_cookie().find(value), std::string::npos);
}

TEST(RequestGuard, random_tokens_are_long_and_differ) {
    auto first = random_token();
    auto second = random_token();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 64u);
    EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace torvel::devhost
