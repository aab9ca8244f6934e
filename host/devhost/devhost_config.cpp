/*
 * Builds the dev host's settings from an environment lookup passed in by the caller. The port is
 * checked first, then the token, and the first unusable value ends the reading with an error text.
 */
#include "devhost/devhost_config.hpp"

#include <charconv>
#include <cstdlib>
#include <fmt/format.h>

#include "devhost/request_guard.hpp"

namespace torvel::devhost {

namespace {

// The token travels in a URL, a header and a cookie; keeping it to URL-safe
// characters means it never needs escaping in any of them.
bool is_url_safe(std::string_view token) {
    for (char c : token) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (!safe) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so an empty port or token gets the default and
    // not an error.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::expected<DevhostConfig, std::string> read_devhost_config(EnvironmentLookup lookup) {
    DevhostConfig config;

    if (auto port = lookup("TORVEL_DEVHOST_PORT")) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        // Parsing must consume the whole text: "80x" stops at the x and is refused. "-1" fails
        // because an unsigned parse takes no minus sign, and 65536 parses but is out of range,
        // which keeps the cast below from wrapping it to 0.
        if (error != std::errc{} || end != port->data() + port->size() || value > 65535) {
            return std::unexpected(fmt::format("TORVEL_DEVHOST_PORT must be a port number 0-65535, not \"{}\"", *port));
        }
        config.port = static_cast<std::uint16_t>(value);
    }

    if (auto token = lookup("TORVEL_DEVHOST_TOKEN")) {
        if (token->size() < 16 || !is_url_safe(*token)) {
            return std::unexpected(std::string(
                "TORVEL_DEVHOST_TOKEN must be at least 16 characters of A-Z, a-z, 0-9, '-', '_', '.' or '~'"));
        }
        config.token = *token;
    } else if (auto fresh = random_token()) {
        config.token = *fresh;
    } else {
        return std::unexpected(std::string("Failed to make a random token for this run"));
    }

    return config;
}

}  // namespace torvel::devhost
