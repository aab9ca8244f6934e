#include "prism/chat_endpoint.hpp"

#include <gtest/gtest.h>

namespace torvel::prism {
namespace {

TEST(ChatEndpoint, accepts_https_anywhere_and_plain_http_only_on_loopback) {
    const std::string path = "/openai/v1/chat/completions";
    struct Case {
        std::optional<std::string_view> base;
        std::optional<std::string> url;  // nothing: refused
    };
    const Case cases[] = {
        {std::nullopt, "https://api.groq.com" + path},
        {"", "https://api.groq.com" + path},
        {"https://proxy.example.org/groq/", "https://proxy.example.org/groq" + path},
        {"HTTPS://Proxy.Example.org:8443", "https://Proxy.Example.org:8443" + path},
        {"http://127.0.0.1:4010", "http://127.0.0.1:4010" + path},
        {"http://127.8.0.3", "http://127.8.0.3" + path},
        {"http://localhost:9000/", "http://localhost:9000" + path},
        {"http://[::1]:9000", "http://[::1]:9000" + path},
        {"http://api.groq.com", std::nullopt},
        {"http://127.0.0.1.evil.example", std::nullopt},
        {"http://127.1", std::nullopt},
        {"http://127.0.0.1@evil.example", std::nullopt},
        {"https://user:pass@api.groq.com", std::nullopt},
        {"http://[::ffff:7f00:1]", std::nullopt},
        {"ftp://127.0.0.1", std::nullopt},
        {"api.groq.com", std::nullopt},
        {"https://api.groq.com/?x=1", std::nullopt},
        {"https://api.groq.com:99999", std::nullopt},
        {"https://api groq.com", std::nullopt},
        {"https://", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base.value_or("(unset)")));
        auto url = chat_completions_url(c.base);
        if (c.url) {
            EXPECT_EQ(url, *c.url);
        } else {
            ASSERT_FALSE(url);
            EXPECT_TRUE(url.error().starts_with("TORVEL_GROQ_BASE_URL is not usable (")) << url.error();
        }
    }
}

}  // namespace
}  // namespace torvel::prism
