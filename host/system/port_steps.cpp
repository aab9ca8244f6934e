/*
 * Builds the error text and the error value that services share, the latter with code 0 because no
 * platform call has failed.
 */
#include "system/port_steps.hpp"

namespace torvel::system {

std::string failure_text(std::string_view prefix, const PlatformError& error) {
    std::string text(prefix);
    text += ": ";
    text += error.describe();
    return text;
}

PlatformError missing_facility(std::string_view facility) {
    return PlatformError{0, std::string("No ") + std::string(facility) + " facility on this platform"};
}

}  // namespace torvel::system
