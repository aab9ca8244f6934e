#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "platform/pending_operation.hpp"

namespace torvel {

// Commands wait for a started platform request by polling it: 30 polls 5 ms
// apart, so a stuck application costs a worker at most about 150 ms. The
// request is not cancelled on a time-out, only released.
inline constexpr int kOperationPolls = 30;
inline constexpr std::chrono::milliseconds kOperationPollInterval{5};

namespace detail {

template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

// What a null object result reads as ("Failed to get results: ...").
inline constexpr const char* kNullResultText = "The request completed without a result (0x80004003)";

}  // namespace detail

// Answers the request's result, or the failing step's text: "Failed to get
// status: {error}", "Async operation failed", "Failed to get results: {error}"
// or the caller's time-out text.
template <typename T>
[[nodiscard]] std::expected<T, std::string> wait_for_operation(const Pending<T>& operation,
                                                               std::string_view time_out_text) {
    if (!operation) {
        return std::unexpected(std::string("Failed to get status: ") + detail::kNullResultText);
    }
    for (int poll = 0; poll < kOperationPolls; ++poll) {
        auto status = operation->status();
        if (!status) {
            return std::unexpected("Failed to get status: " + status.error().describe());
        }
        if (*status == OperationStatus::error) {
            return std::unexpected(std::string("Async operation failed"));
        }
        if (*status == OperationStatus::completed) {
            auto results = operation->results();
            if (!results) {
                return std::unexpected("Failed to get results: " + results.error().describe());
            }
            if constexpr (detail::IsSharedPointer<T>::value) {
                if (!*results) {
                    return std::unexpected(std::string("Failed to get results: ") + detail::kNullResultText);
                }
            }
            return std::move(*results);
        }
        // Started, and also canceled: the platform may still complete it.
        std::this_thread::sleep_for(kOperationPollInterval);
    }
    return std::unexpected(std::string(time_out_text));
}

}  // namespace torvel
