#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvel::devhost {

// What a request must show before the dev host does anything for it. The
// server reads these fields from the request; the decision is kept apart from
// the HTTP library so that it can be reasoned about (and tested) on its own.
struct RequestCredentials {
    std::optional<std::string> authorization;  // the Authorization header
    std::optional<std::string> token_parameter; // the decoded `token` query parameter
    std::optional<std::string> cookie;         // the Cookie header
    std::optional<std::string> origin;         // the Origin header
    std::optional<std::string> host;           // the Host header
};

// How a request may prove that it comes from whoever holds the token.
enum class TokenSource {
    explicit_only,   // Authorization: Bearer, or ?token=
    session_cookie,  // also the cookie set when the page was opened with the token
};

enum class Verdict { allowed, foreign_host, foreign_origin, missing_token };

class RequestGuard {
public:
    RequestGuard(std::string token, std::uint16_t port);

    [[nodiscard]] Verdict check(const RequestCredentials& request, TokenSource accepted) const;

    // The cookie that lets the browser fetch the page's own scripts and
    // styles, which it requests without the query string of the page. Its
    // value is derived from the token, never the token itself: browsers send
    // cookies of 127.0.0.1 to every port of it, so other local servers the
    // browser visits see the value.
    [[nodiscard]] std::string session_cookie() const;
    [[nodiscard]] const std::string& token() const { return m_token; }

private:
    [[nodiscard]] bool host_allowed(const std::optional<std::string>& host) const;
    [[nodiscard]] bool origin_allowed(const std::optional<std::string>& origin) const;
    [[nodiscard]] bool matches_token(std::string_view candidate) const;
    [[nodiscard]] bool matches_cookie(std::string_view candidate) const;
    [[nodiscard]] std::optional<std::string_view> cookie_value(std::string_view header) const;

    std::string m_token;
    std::string m_cookie_name;
    std::string m_cookie_value;
    std::string m_host_ip;
    std::string m_host_name;
    std::string m_origin_ip;
    std::string m_origin_name;
};

// A fresh random token for one run (hex, 256 bits).
[[nodiscard]] std::optional<std::string> random_token();

}  // namespace torvel::devhost
