/*
 * Reads, replaces and deletes whole files, returning the system's error number and message as
 * values. Reading applies the size limit twice, to the reported size and to the bytes that arrive.
 * Writing fills a sibling ".tmp" file, closes it and renames it over the target; once that file is
 * open, a failure removes it again.
 */
#include "prism/secret_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace torvel::prism {

namespace {

PlatformError from_error_code(const std::error_code& code) {
    return PlatformError{static_cast<std::uint32_t>(code.value()), code.message()};
}

// errno numbers belong to the generic category; on Windows the system category would read them as
// Win32 codes.
PlatformError from_errno(int number) {
    return from_error_code(std::error_code(number, std::generic_category()));
}

}  // namespace

std::expected<std::vector<std::uint8_t>, ReadFailure> read_file(const std::filesystem::path& path,
                                                               std::uint64_t size_limit) {
    using Kind = ReadFailure::Kind;
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code == std::errc::no_such_file_or_directory) {
        return std::unexpected(ReadFailure{Kind::missing, from_error_code(code)});
    }
    if (code) {
        return std::unexpected(ReadFailure{Kind::failed, from_error_code(code)});
    }
    // The limit is exclusive: with a limit of 100, 99 bytes pass and 100 are refused.
    if (static_cast<std::uint64_t>(size) >= size_limit) {
        return std::unexpected(ReadFailure{Kind::too_large, {}});
    }
    // File streams take the path as it is (wide on Windows) and leave the
    // system's errno behind when opening fails.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    // The file can vanish after the size check, so ENOENT counts as missing here too.
    if (!file) {
        const int number = errno != 0 ? errno : EIO;
        return std::unexpected(ReadFailure{number == ENOENT ? Kind::missing : Kind::failed, from_errno(number)});
    }
    std::vector<std::uint8_t> content;
    content.reserve(static_cast<std::size_t>(size));
    char chunk[4096];
    while (true) {
        // A 5000-byte file arrives as 4096 and then 904 bytes; the short chunk ends the loop.
        file.read(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(file.gcount());
        content.insert(content.end(), chunk, chunk + got);
        // The file may have grown since its size was taken, so the limit is checked again after
        // each chunk.
        if (content.size() >= size_limit) {
            return std::unexpected(ReadFailure{Kind::too_large, {}});
        }
        if (got < sizeof chunk) break;
    }
    // Reaching the end sets eof and fail but not bad, so a normal end is no error.
    if (file.bad()) {
        return std::unexpected(ReadFailure{Kind::failed, from_errno(errno != 0 ? errno : EIO)});
    }
    return content;
}

PlatformResult<void> write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> content) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    errno = 0;
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
        return std::unexpected(from_errno(errno != 0 ? errno : EIO));
    }
    // Restrict the file before any byte is written. A file system without
    // permissions (a removable drive) refuses this; the content is
    // encrypted, so the save goes on regardless.
    std::error_code ignored;
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    // The number is taken by value before close and remove can change errno. Closing comes first
    // because Windows does not delete a file the stream still holds open.
    const auto discard = [&](int number) {
        file.close();
        std::error_code removal;
        std::filesystem::remove(temporary, removal);
        return std::unexpected(from_errno(number != 0 ? number : EIO));
    };
    file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // Flushing here makes a full disk show up while the old file is still in place.
    if (!file.flush()) {
        return discard(errno);
    }
    file.close();
    if (file.fail()) {
        return discard(errno);
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
        // A separate code keeps the rename's error from being overwritten by the clean-up.
        std::error_code removal;
        std::filesystem::remove(temporary, removal);
        return std::unexpected(from_error_code(code));
    }
    return {};
}

PlatformResult<void> remove_file(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::remove(path, code);
    if (code && code != std::errc::no_such_file_or_directory) {
        return std::unexpected(from_error_code(code));
    }
    return {};
}

PlatformResult<void> create_folder(const std::filesystem::path& folder) {
    std::error_code code;
    // An existing folder gives false without an error, so only the code decides.
    std::filesystem::create_directories(folder, code);
    if (code) {
        return std::unexpected(from_error_code(code));
    }
    return {};
}

}  // namespace torvel::prism
