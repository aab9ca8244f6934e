#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "platform/platform_error.hpp"

namespace torvel::files {

// The host's own files (settings, the backup, the key file, the autostart
// entry): whole-file reads with a size cap and replacements that a crash or
// a power cut never leaves half-written.
//
// Every failure is the system's error number (errno, or Win32's) and its text,
// e.g. {28, "No space left on device"}; callers put it into their own sentence.

[[nodiscard]] PlatformError os_error(int code);
// The failure as the settings and backup commands show it: "No space left on
// device (os error 28)".
[[nodiscard]] std::string os_error_text(const PlatformError& error);

// For callers that have not chosen a cap yet.
inline constexpr std::uint64_t kNoSizeCap = std::numeric_limits<std::uint64_t>::max();

struct ReadFailure {
    enum class Kind { missing, too_large, not_utf8, failed };
    Kind kind;
    // missing and failed: the system's error; not_utf8: its description.
    PlatformError error;

    // not_utf8: "stream did not contain valid UTF-8"; too_large: "file is
    // larger than N bytes"; otherwise os_error_text().
    [[nodiscard]] std::string text() const;
};

// The whole file, which may hold at most `size_cap` bytes. The size is
// checked before anything is read (an oversized file is never loaded) and
// again while reading (a file that grows meanwhile).
[[nodiscard]] std::expected<std::string, ReadFailure> read_file(const std::filesystem::path& file,
                                                                std::uint64_t size_cap);
// read_file(), and the content must be valid UTF-8.
[[nodiscard]] std::expected<std::string, ReadFailure> read_text_file(const std::filesystem::path& file,
                                                                     std::uint64_t size_cap);

// Who may read a file the host writes: `standard` is what the user's other
// files get; `owner_only` keeps everybody else out from the first byte on.
enum class Access { standard, owner_only };

// The steps of a durable replacement, each a thin system call. Tests replace
// single steps to make them fail at a chosen moment.
class FileSteps {
public:
    virtual ~FileSteps() = default;

    // Creates the folder and any missing parents.
    [[nodiscard]] virtual PlatformResult<void> create_folder(const std::filesystem::path& folder);
    // Creates or truncates the file, writes all of `content` and flushes it
    // to the disk before closing.
    [[nodiscard]] virtual PlatformResult<void> write_synced(const std::filesystem::path& file,
                                                            std::string_view content, Access access);
    // Atomically puts `from` in the place of `to`.
    [[nodiscard]] virtual PlatformResult<void> rename(const std::filesystem::path& from,
                                                      const std::filesystem::path& to);
    // Makes a finished rename itself survive a power loss. Best effort: the
    // folder holds either the old or the new file whatever happens here.
    virtual void sync_folder(const std::filesystem::path& folder);
    // Best effort removal of a left-over temporary file.
    virtual void remove(const std::filesystem::path& file);
};

// The steps as the system performs them.
[[nodiscard]] FileSteps& system_file_steps();

// A failed replacement: the system's error and the file the failing step
// worked on (the temporary file, or the target for the rename).
struct ReplaceFailure {
    PlatformError error;
    std::filesystem::path file;
};

// Replaces `target` with `content` so that a crash or a failure at any step
// leaves either the complete previous file or the complete new one: the
// content goes to "<target>.tmp" first, is flushed, and only then renamed
// over the target, and the folder is flushed after the rename. On failure
// the temporary file is removed. The folder must exist.
[[nodiscard]] std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path& target,
                                                               std::string_view content,
                                                               Access access = Access::standard,
                                                               FileSteps& steps = system_file_steps());

// Creates the folder and every missing parent.
[[nodiscard]] PlatformResult<void> create_folder(const std::filesystem::path& folder);
// Deletes the file; a file that does not exist counts as deleted.
[[nodiscard]] PlatformResult<void> remove_file(const std::filesystem::path& file);
// Renames a file (no flushes; for moving a damaged file aside).
[[nodiscard]] PlatformResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace torvel::files
