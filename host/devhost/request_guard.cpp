#include "devhost/request_guard.hpp"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <fmt/format.h>

namespace torvel::devhost {

namespace {

constexpr std::string_view kBearer = "Bearer ";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Authentication schemes are case-insensitive ("bearer" is "Bearer").
bool has_bearer_scheme(std::string_view header) {
    if (header.size() < kBearer.size()) return false;
    for (std::size_t i = 0; i < kBearer.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(kBearer[i]))) {
            return false;
        }
    }
    return true;
}

// Compares every byte whatever the first difference, so the time taken does
// not tell how much of a guess was right.
bool equal_in_constant_time(std::string_view candidate, std::string_view secret) {
    if (candidate.size() != secret.size() || secret.empty()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < secret.size(); ++i) {
        difference |= static_cast<unsigned char>(candidate[i] ^ secret[i]);
    }
    return difference == 0;
}

// HMAC-SHA-256 of a fixed label under the token: the same for the whole run,
// and useless for recovering the token or for requests that need the token.
std::string derive_cookie_value(std::string_view token, std::uint16_t port) {
    const std::string label = fmt::format("torvel-devhost session cookie {}", port);
    gchar* digest = g_compute_hmac_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(token.data()),
                                            token.size(), reinterpret_cast<const guchar*>(label.data()),
                                            label.size());
    std::string value(digest);
    g_free(digest);
    return value;
}

}  // namespace

RequestGuard::RequestGuard(std::string token, std::uint16_t port)
    : m_token(std::move(token)),
      m_cookie_name(fmt::format("torvel_devhost_{}", port)),
      m_cookie_value(derive_cookie_value(m_token, port)),
      m_host_ip(fmt::format("127.0.0.1:{}", port)),
      m_host_name(fmt::format("localhost:{}", port)),
      m_origin_ip(fmt::format("http://127.0.0.1:{}", port)),
      m_origin_name(fmt::format("http://localhost:{}", port)) {}

Verdict RequestGuard::check(const RequestCredentials& request, TokenSource accepted) const {
    // A page of another site can point a name of its own at 127.0.0.1 (DNS
    // rebinding) and so become same-origin with itself; the Host header
    // still names that site, so it is refused whatever it carries.
    if (!host_allowed(request.host)) {
        return Verdict::foreign_host;
    }
    // Checked first: a page of another origin never gets in, whatever it
    // sends along (a browser attaches the session cookie to its requests too).
    if (!origin_allowed(request.origin)) {
        return Verdict::foreign_origin;
    }
    if (request.authorization) {
        const std::string_view header = trim(*request.authorization);
        if (has_bearer_scheme(header) && matches_token(trim(header.substr(kBearer.size())))) {
            return Verdict::allowed;
        }
    }
    if (request.token_parameter && matches_token(*request.token_parameter)) {
        return Verdict::allowed;
    }
    if (accepted == TokenSource::session_cookie && request.cookie) {
        if (auto value = cookie_value(*request.cookie); value && matches_cookie(*value)) {
            return Verdict::allowed;
        }
    }
    return Verdict::missing_token;
}

std::string RequestGuard::session_cookie() const {
    return fmt::format("{}={}; Path=/; HttpOnly; SameSite=Strict", m_cookie_name, m_cookie_value);
}

bool RequestGuard::host_allowed(const std::optional<std::string>& host) const {
    return host && (*host == m_host_ip || *host == m_host_name);
}

bool RequestGuard::origin_allowed(const std::optional<std::string>& origin) const {
    // Scripts and command-line clients send no Origin; browsers always do for
    // WebSocket handshakes and POSTs, so those are held to the page's own origin.
    if (!origin) return true;
    return *origin == m_origin_ip || *origin == m_origin_name;
}

bool RequestGuard::matches_token(std::string_view candidate) const {
    return equal_in_constant_time(candidate, m_token);
}

bool RequestGuard::matches_cookie(std::string_view candidate) const {
    return equal_in_constant_time(candidate, m_cookie_value);
}

std::optional<std::string_view> RequestGuard::cookie_value(std::string_view header) const {
    while (!header.empty()) {
        const auto end = header.find(';');
        const std::string_view pair = trim(header.substr(0, end));
        if (const auto equals = pair.find('='); equals != std::string_view::npos) {
            if (trim(pair.substr(0, equals)) == m_cookie_name) {
                return trim(pair.substr(equals + 1));
            }
        }
        if (end == std::string_view::npos) break;
        header.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> random_token() {
    std::array<unsigned char, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(got);
    }
    std::string token;
    token.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
    return token;
}

}  // namespace torvel::devhost
