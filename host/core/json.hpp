#pragma once

#include <nlohmann/json.hpp>

namespace torvel {

// Results keep their fields in the order they were written: the wire format
// fixes field order for every record the host answers.
using Json = nlohmann::ordered_json;

}  // namespace torvel
