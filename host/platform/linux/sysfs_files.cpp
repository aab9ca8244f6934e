/*
 * Reads and writes small kernel attribute files and turns stream failures into PlatformError
 * values. read_number builds on read_attribute, so it sees text already trimmed at the end and
 * passes on its read errors unchanged.
 */
#include "platform/linux/sysfs_files.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace torvel::linux_platform {

std::filesystem::path sysfs_root() {
    const char* root = std::getenv("TORVEL_SYSFS_ROOT");
    // Read from the environment on each call; an empty variable counts as unset.
    return root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::path("/sys");
}

bool sysfs_root_overridden() {
    const char* root = std::getenv("TORVEL_SYSFS_ROOT");
    return root != nullptr && *root != '\0';
}

PlatformError errno_error(int error_number) {
    return PlatformError{static_cast<std::uint32_t>(error_number), std::strerror(error_number)};
}

PlatformResult<std::string> read_attribute(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        // The stream itself gives no cause, so errno supplies it, with ENOENT when errno is 0.
        return std::unexpected(errno_error(errno != 0 ? errno : ENOENT));
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

PlatformResult<std::uint64_t> read_number(const std::filesystem::path& file) {
    auto text = read_attribute(file);
    if (!text) return std::unexpected(text.error());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    // The whole text must be one number: "4096" passes, while "12 kB", "-1", empty text and values
    // beyond 64 bits give EINVAL.
    if (error != std::errc{} || end != text->data() + text->size()) {
        return std::unexpected(errno_error(EINVAL));
    }
    return number;
}

PlatformResult<void> write_attribute(const std::filesystem::path& file, const std::string& value) {
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) {
        return std::unexpected(errno_error(errno != 0 ? errno : EACCES));
    }
    out << value;
    // Output is buffered, so a value the kernel rejects shows up only once it is flushed; checking
    // before that would miss it.
    out.flush();
    if (!out) {
        return std::unexpected(errno_error(errno != 0 ? errno : EIO));
    }
    return {};
}

}  // namespace torvel::linux_platform
