/*
 * Turns a URL path into the name of an embedded UI file, and a file name into its Content-Type.
 * Names are rebuilt segment by segment, and one unacceptable segment rejects the whole path rather
 * than being cleaned up.
 */
#include "core/ui_assets.hpp"

#include <array>
#include <utility>

namespace torvel {

namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
    // The size check must come first: without it the subtraction would wrap for a short text and
    // substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".webp", "image/webp"},
        {".jpg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    // The match is case-sensitive, so "logo.SVG" gets the fallback type.
    for (const auto& [extension, type] : kTypes) {
        if (ends_with(path, extension)) return type;
    }
    return "application/octet-stream";
}

std::optional<std::string> ui_resource_name(std::string_view path) {
    // Cutting first lets "/?token=x" become "/", which maps to index.html.
    if (auto cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
    if (path.empty() || path.front() != '/') return std::nullopt;
    path.remove_prefix(1);
    if (path.empty()) return std::string("index.html");

    std::string name;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        // Nothing is percent-decoded here, so a '%' rejects the path. The explicit length 3 keeps
        // the NUL in the search set, which a plain literal would end at.
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0%", 3)) != std::string_view::npos) {
            return std::nullopt;
        }
        if (!name.empty()) name += '/';
        name += segment;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        if (path.empty()) return std::nullopt;  // a trailing slash names a folder
    }
    return name;
}

}  // namespace torvel
