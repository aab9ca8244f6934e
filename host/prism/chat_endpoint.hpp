#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace torvel::prism {

inline constexpr const char* kBaseUrlVariable = "TORVEL_GROQ_BASE_URL";
inline constexpr std::string_view kDefaultBaseUrl = "https://api.groq.com";
inline constexpr std::string_view kChatCompletionsPath = "/openai/v1/chat/completions";

// The chat-completions address for a configured base URL (the public
// service when none is configured). The key travels with every request, so
// only HTTPS is accepted, except plain HTTP to a loopback address for a local
// test service; user names, queries and fragments are refused.
[[nodiscard]] std::expected<std::string, std::string> chat_completions_url(std::optional<std::string_view> base_url);

}  // namespace torvel::prism
