#include "prism/chat_endpoint.hpp"

#include <algorithm>
#include <cctype>

namespace torvel::prism {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_dotted_loopback(std::string_view host) {
    // Exactly four decimal parts, the first 127: shortened or hexadecimal
    // forms are not accepted as loopback.
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, end - start);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(std::string(part)) > 255) {
            return false;
        }
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (end == host.size()) break;
        start = end + 1;
    }
    return parts == 4;
}

bool is_loopback_host(std::string_view host) {
    const std::string name = lower(host);
    return name == "localhost" || name == "[::1]" || is_dotted_loopback(name);
}

bool is_valid_port(std::string_view port) {
    return !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) &&
           std::stoi(std::string(port)) <= 65535;
}

}  // namespace

std::expected<std::string, std::string> chat_completions_url(std::optional<std::string_view> base_url) {
    std::string_view base = base_url && !base_url->empty() ? *base_url : kDefaultBaseUrl;
    const auto invalid = [&](std::string_view why) {
        return std::unexpected(std::string(kBaseUrlVariable) + " is not usable (" + std::string(why) + ")");
    };

    const std::size_t scheme_end = base.find("://");
    if (scheme_end == std::string_view::npos) return invalid("expected an https:// address");
    const std::string scheme = lower(base.substr(0, scheme_end));
    if (scheme != "https" && scheme != "http") return invalid("expected an https:// address");
    if (base.find_first_of("?#") != std::string_view::npos) return invalid("queries and fragments are not allowed");
    if (std::any_of(base.begin(), base.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) {
        return invalid("spaces and control characters are not allowed");
    }

    const std::string_view rest = base.substr(scheme_end + 3);
    const std::size_t authority_end = std::min(rest.find('/'), rest.size());
    const std::string_view authority = rest.substr(0, authority_end);
    std::string_view path = rest.substr(authority_end);
    if (authority.find('@') != std::string_view::npos) return invalid("user names are not allowed");

    std::string_view host = authority;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return invalid("malformed host");
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty()) {
            if (port.front() != ':') return invalid("malformed host");
            port.remove_prefix(1);
            if (!is_valid_port(port)) return invalid("malformed port");
        }
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (!is_valid_port(port)) return invalid("malformed port");
    }
    if (host.empty()) return invalid("no host");
    const bool bracketed = host.front() == '[';
    const std::string_view host_chars = bracketed ? host.substr(1, host.size() - 2) : host;
    if (host_chars.empty() || !std::all_of(host_chars.begin(), host_chars.end(), [&](unsigned char c) {
            return bracketed ? (std::isxdigit(c) || c == ':' || c == '.') : (std::isalnum(c) || c == '.' || c == '-');
        })) {
        return invalid("malformed host");
    }
    if (scheme == "http" && !is_loopback_host(host)) {
        return invalid("plain http is only allowed for loopback addresses");
    }

    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return scheme + "://" + std::string(authority) + std::string(path) + std::string(kChatCompletionsPath);
}

}  // namespace torvel::prism
