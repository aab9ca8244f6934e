#include "platform/durable_file.hpp"

#include "core/unicode_text.hpp"

namespace torvel::files {

std::string os_error_text(const PlatformError& error) {
    return error.message + " (os error " + std::to_string(error.code) + ")";
}

std::string ReadFailure::text() const {
    switch (kind) {
        case Kind::not_utf8:
        case Kind::too_large:
            return error.message;
        case Kind::missing:
        case Kind::failed:
            break;
    }
    return os_error_text(error);
}

std::expected<std::string, ReadFailure> read_text_file(const std::filesystem::path& file, std::uint64_t size_cap) {
    auto text = read_file(file, size_cap);
    if (text && !is_valid_utf8(*text)) {
        return std::unexpected(
            ReadFailure{ReadFailure::Kind::not_utf8, PlatformError{0, "stream did not contain valid UTF-8"}});
    }
    return text;
}

std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path& target, std::string_view content,
                                                 Access access, FileSteps& steps) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    if (auto written = steps.write_synced(temporary, content, access); !written) {
        steps.remove(temporary);
        return std::unexpected(ReplaceFailure{written.error(), temporary});
    }
    if (auto renamed = steps.rename(temporary, target); !renamed) {
        steps.remove(temporary);
        return std::unexpected(ReplaceFailure{renamed.error(), target});
    }
    steps.sync_folder(target.parent_path());
    return {};
}

FileSteps& system_file_steps() {
    static FileSteps steps;
    return steps;
}

}  // namespace torvel::files
