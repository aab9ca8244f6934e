#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace torvel {

// The file-system steps the backup uses, each a thin system call. Tests
// replace single steps to make them fail at a chosen moment.
class BackupFileSteps {
public:
    virtual ~BackupFileSteps() = default;

    // Creates the folder and any missing parents.
    [[nodiscard]] virtual std::expected<void, std::string> create_folder(const std::filesystem::path& folder);
    // Creates or truncates the file, writes all of `content` and flushes it
    // to the disk before closing.
    [[nodiscard]] virtual std::expected<void, std::string> write_synced(const std::filesystem::path& file,
                                                                        std::string_view content);
    // Atomically puts `from` in the place of `to`.
    [[nodiscard]] virtual std::expected<void, std::string> rename(const std::filesystem::path& from,
                                                                  const std::filesystem::path& to);
    // Makes a finished rename itself survive a power loss. Best effort: the
    // folder holds either the old or the new file whatever happens here.
    virtual void sync_folder(const std::filesystem::path& folder);
    // Best effort removal of a left-over temporary file.
    virtual void remove(const std::filesystem::path& file);
};

// Replaces `target` with `content` so that a crash or a failure at any step
// leaves either the complete previous file or the complete new one: the text
// goes to "<target>.tmp" first, is flushed, and only then renamed over the
// target. Errors are the system's text ("No space left on device (os error 28)").
[[nodiscard]] std::expected<void, std::string> replace_file_durably(const std::filesystem::path& target,
                                                                    std::string_view content,
                                                                    BackupFileSteps& steps);

// Reads the whole file as UTF-8 text; text that is not valid UTF-8 fails with
// "stream did not contain valid UTF-8".
[[nodiscard]] std::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& file);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

}  // namespace torvel
