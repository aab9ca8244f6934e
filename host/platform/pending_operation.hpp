#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform_error.hpp"

namespace torvel {

// Where a started asynchronous platform request stands. The numbers match the
// platform's own status values so a port can hand them through unchanged.
enum class OperationStatus : std::uint8_t { started = 0, completed = 1, canceled = 2, error = 3 };

// A platform request that was started and completes later. Services poll it
// (status, then results once completed) with their own bounded waits; a port
// never blocks in either call. Dropping the object releases the request
// without waiting for it.
template <typename T>
class PendingOperation {
public:
    virtual ~PendingOperation() = default;

    [[nodiscard]] virtual PlatformResult<OperationStatus> status() = 0;
    // Only meaningful once status() answered completed. A request that
    // completed without an object answers an error here.
    [[nodiscard]] virtual PlatformResult<T> results() = 0;
};

template <typename T>
using Pending = std::unique_ptr<PendingOperation<T>>;

}  // namespace torvel
