#pragma once

#include <string_view>

#include "core/json.hpp"

namespace torvel {

// Delivers host events to every listener in the page, in emission order.
// Implementations never wait for the page and swallow delivery failures.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(std::string_view name, const Json& payload) = 0;
};

}  // namespace torvel
