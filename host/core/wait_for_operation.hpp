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

// How a bounded wait for a started platform request ended.
enum class WaitOutcome { completed, failed, timed_out };

// Polls the request up to `polls` times, `interval` apart, until it completes
// or fails; started and canceled requests are polled again (the platform may
// still complete them). A status that cannot be read ends the wait with its
// error. The request is not cancelled on a time-out, only left to its owner.
template <typename T>
[[nodiscard]] PlatformResult<WaitOutcome> poll_operation(PendingOperation<T>& operation, int polls,
                                                         std::chrono::milliseconds interval) {
    for (int poll = 1; poll <= polls; ++poll) {
        auto status = operation.status();
        if (!status) return std::unexpected(status.error());
        if (*status == OperationStatus::completed) return WaitOutcome::completed;
        if (*status == OperationStatus::error) return WaitOutcome::failed;
        if (poll < polls) std::this_thread::sleep_for(interval);
    }
    return WaitOutcome::timed_out;
}

// Commands wait for a started platform request by polling it: 30 polls 5 ms
// apart, so a stuck application costs a worker at most about 150 ms.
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
    auto outcome = poll_operation(*operation, kOperationPolls, kOperationPollInterval);
    if (!outcome) {
        return std::unexpected("Failed to get status: " + outcome.error().describe());
    }
    if (*outcome == WaitOutcome::failed) {
        return std::unexpected(std::string("Async operation failed"));
    }
    if (*outcome == WaitOutcome::completed) {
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
    return std::unexpected(std::string(time_out_text));
}

}  // namespace torvel
