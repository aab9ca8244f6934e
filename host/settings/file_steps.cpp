/*
 * Provides the disk steps for saving and loading a settings file: read as UTF-8 text, write and
 * flush, rename, and flush the folder. A lasting save uses them in that order, writing a temporary
 * file, renaming it over the real one and then syncing the folder. Apart from the folder sync, a
 * failing step returns the system's message with its error number.
 */
#include "settings/file_steps.hpp"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvel::settings_files {

namespace {

// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    // Two copies would close the same number twice, and by then it might belong to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

    // Closes now so a failing close (a delayed write error) can be reported.
    [[nodiscard]] int close_now() {
        const int result = ::close(m_fd);
        // Cleared even when closing failed, so the destructor does not try again.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Must come straight after the failing call, before anything else can change errno. The text is
// built before a returning function's descriptor is closed.
std::unexpected<std::string> last_error() {
    return std::unexpected(os_error_text(errno));
}

}  // namespace

std::string os_error_text(int code) {
    return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: for C3 A9 the start is 3, and 3 shifted by six
            // plus 0x29 gives 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return last_error();
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // Checked on the whole text, since a character may be split between two reads.
    if (!is_valid_utf8(text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return text;
}

std::expected<void, std::string> write_file_synced(const std::filesystem::path& file, std::string_view content) {
    // Opening empties an existing file at once, so writing straight to the real settings would
    // lose them if a later step failed.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) return last_error();
    std::size_t written = 0;
    // A write may take only part of the data, so the loop continues from where it stopped.
    while (written < content.size()) {
        const ssize_t count = ::write(fd.get(), content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        written += static_cast<std::size_t>(count);
    }
    // Without this the rename could reach the disk before the data does, and
    // a power cut right after the save would leave an empty settings file.
    if (::fsync(fd.get()) != 0) return last_error();
    if (fd.close_now() != 0) return last_error();
    return {};
}

std::expected<void, std::string> rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
}

// Flushes the folder entry so that a finished rename survives a power cut. This is a best effort:
// failures are ignored because the new file is already in place.
void sync_folder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) (void)::fsync(fd.get());
}

}  // namespace torvel::settings_files
