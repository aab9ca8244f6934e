/*
 * Checks which URL paths map to an embedded name, which are refused, and which content type a file
 * name gets.
 */
#include "core/ui_assets.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvel {
namespace {

TEST(UiAssets, maps_url_paths_to_embedded_names_and_refuses_escapes) {
    // The first five paths are accepted, with queries and fragments dropped; the rest must give
    // nothing. The last one passes its length, 4, because building the string from the literal
    // alone would stop at the NUL and leave "/a", which is accepted.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/assets/index-2AnQA19I.js", "assets/index-2AnQA19I.js"},
        {"/assets/app.css?v=3#top", "assets/app.css"},
        {"/?token=x", "index.html"},
        {"", std::nullopt},
        {"index.html", std::nullopt},
        {"/../etc/passwd", std::nullopt},
        {"/assets/../../secret", std::nullopt},
        {"/assets/./app.js", std::nullopt},
        {"/assets//app.js", std::nullopt},
        {"/assets/", std::nullopt},
        {"/assets\\..\\x", std::nullopt},
        {"/%2e%2e/x", std::nullopt},
        {std::string("/a\0b", 4), std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ui_resource_name(path), expected) << path;
    }
}

TEST(UiAssets, names_the_content_type_by_extension) {
    EXPECT_EQ(content_type_for("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(content_type_for("assets/index-x.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(content_type_for("assets/index-x.css"), "text/css; charset=utf-8");
    EXPECT_EQ(content_type_for("logo.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("font.woff2"), "font/woff2");
    // A name without a listed extension falls back to the generic binary type.
    EXPECT_EQ(content_type_for("LICENSE"), "application/octet-stream");
}

}  // namespace
}  // namespace torvel
