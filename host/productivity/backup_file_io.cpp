/*
 * Replaces a file so that the change survives a crash, and reads one back as checked UTF-8 text.
 * The replacement runs in a fixed order: create the folder, write and sync a temporary file,
 * rename it, sync the folder. Each step goes through the BackupFileSteps object passed in, so an
 * override can make one fail. Failures come back as text holding the system's message and number.
 */
#include "productivity/backup_file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace torvel {

namespace {

std::string os_error_text(int code) {
    return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

// The caller's errno is copied into `code` and turned into text before a descriptor's destructor
// can run close and change it.
std::unexpected<std::string> os_failure(int code) { return std::unexpected(os_error_text(code)); }

// Closes the descriptor on every path out of a step.
class FileDescriptor {
public:
    // Takes ownership of the descriptor; a negative number from a failed open is kept but never
    // closed.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    // A copy would close the same number twice, and the second close could hit a file opened
    // since.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    [[nodiscard]] int get() const { return m_fd; }
    // Closes now so that a failure to close (a delayed write error) is seen.
    [[nodiscard]] int close_now() {
        int result = ::close(m_fd);
        // Cleared even when close failed, so the destructor does not close the number again.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

}  // namespace

std::expected<void, std::string> BackupFileSteps::create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected(os_error_text(error.value()));
    return {};
}

std::expected<void, std::string> BackupFileSteps::write_synced(const std::filesystem::path& file,
                                                               std::string_view content) {
    // Truncating drops what an interrupted run left behind, and the process's umask narrows the
    // 0666 mode.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return os_failure(errno);
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, `data` moves on by 4 and 6
        // are left. Empty content skips the loop and still gives an empty, synced file.
        ssize_t written = ::write(fd.get(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return os_failure(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // an incomplete file.
    if (::fsync(fd.get()) != 0) return os_failure(errno);
    if (fd.close_now() != 0) return os_failure(errno);
    return {};
}

std::expected<void, std::string> BackupFileSteps::rename(const std::filesystem::path& from,
                                                         const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return os_failure(errno);
    return {};
}

void BackupFileSteps::sync_folder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) static_cast<void>(::fsync(fd.get()));
}

void BackupFileSteps::remove(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

std::expected<void, std::string> replace_file_durably(const std::filesystem::path& target, std::string_view content,
                                                      BackupFileSteps& steps) {
    const std::filesystem::path folder = target.parent_path();
    if (auto created = steps.create_folder(folder); !created) return created;

    std::filesystem::path temporary = target;
    temporary += ".tmp";
    if (auto written = steps.write_synced(temporary, content); !written) {
        // `written` already holds the error, so the removal cannot replace it; the target is still
        // untouched.
        steps.remove(temporary);
        return written;
    }
    if (auto renamed = steps.rename(temporary, target); !renamed) {
        steps.remove(temporary);
        return renamed;
    }
    // The new file is in place by now, so a failed folder sync does not turn the result into an
    // error.
    steps.sync_folder(folder);
    return {};
}

// Only the second byte's range depends on the lead byte. For ED A0 80, `high` is 0x9F, so A0 is
// refused as a surrogate.
bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // no overlong forms
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            // Reached by stray continuation bytes, by C0 and C1, and by leads above F4.
            return false;
        }
        // A sequence cut off by the end of the text fails here: "ab" plus E2 82 gives 2 + 3 > 4.
        if (i + length > size) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = (k == 1) ? low : 0x80;
            const unsigned char max = (k == 1) ? high : 0xBF;
            if (next < min || next > max) return false;
        }
        i += length;
    }
    return true;
}

std::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_failure(errno);
    std::string text;
    char buffer[16384];
    while (true) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return os_failure(errno);
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // Checked on the whole text, because a character may straddle two chunks.
    if (!is_valid_utf8(text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return text;
}

}  // namespace torvel
