// The durable file steps over the POSIX calls.
#include "platform/durable_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace torvel::files {

namespace {

// Closes the descriptor on every path out of a step.
class FileDescriptor {
public:
    // Takes ownership of fd. The -1 of a failed open is accepted too: valid() is then false and
    // the destructor closes nothing.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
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
        // Marks the descriptor as given up even if close failed. Otherwise the destructor would
        // close the same number again, which the system may have handed to another open in the
        // meantime.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Reads errno, so call it straight after the failed call. In a return statement it runs before the
// FileDescriptor destructor, whose close could overwrite errno.
std::unexpected<PlatformError> last_error() {
    return std::unexpected(os_error(errno));
}

PlatformError from_error_code(const std::error_code& code) {
    return PlatformError{static_cast<std::uint32_t>(code.value()), code.message()};
}

// ENOENT alone counts as missing, so a caller can tell an absent file from one that exists but
// cannot be read.
ReadFailure read_failure(int code) {
    return ReadFailure{code == ENOENT ? ReadFailure::Kind::missing : ReadFailure::Kind::failed, os_error(code)};
}

// The code is 0 because no system call failed; the limit itself is the reason.
ReadFailure too_large(std::uint64_t size_cap) {
    return ReadFailure{ReadFailure::Kind::too_large,
                       PlatformError{0, "file is larger than " + std::to_string(size_cap) + " bytes"}};
}

}  // namespace

PlatformError os_error(int code) {
    return PlatformError{static_cast<std::uint32_t>(code), std::system_category().message(code)};
}

std::expected<std::string, ReadFailure> read_file(const std::filesystem::path& file, std::uint64_t size_cap) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(read_failure(errno));
    struct stat facts {};
    if (::fstat(fd.get(), &facts) != 0) return std::unexpected(read_failure(errno));
    // Refuses an oversized regular file before reading it. Other kinds, such as pipes, have no
    // dependable st_size, so for them the check in the loop does the work.
    if (S_ISREG(facts.st_mode) && static_cast<std::uint64_t>(facts.st_size) > size_cap) {
        return std::unexpected(too_large(size_cap));
    }
    std::string content;
    if (S_ISREG(facts.st_mode)) content.reserve(static_cast<std::size_t>(facts.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            return std::unexpected(read_failure(errno));
        }
        if (count == 0) break;
        // Also catches a file that grows after fstat. Subtracting avoids overflow, and content
        // never exceeds the cap, so the difference cannot wrap: with a cap of 100 and 90 bytes
        // held, 10 more pass and 11 fail.
        if (static_cast<std::uint64_t>(count) > size_cap - content.size()) return std::unexpected(too_large(size_cap));
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

PlatformResult<void> FileSteps::create_folder(const std::filesystem::path& folder) {
    // The files:: prefix is needed: a plain create_folder would find this member first and call
    // itself.
    return files::create_folder(folder);
}

PlatformResult<void> FileSteps::write_synced(const std::filesystem::path& file, std::string_view content,
                                             Access access) {
    // The mode applies just when open creates the file, and the process umask can still take bits
    // away from it.
    const mode_t mode = access == Access::owner_only ? 0600 : 0666;
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!fd.valid()) return last_error();
    // A file left over from an earlier run keeps its permissions through
    // O_TRUNC; restrict it before any byte is written. A file system without
    // permissions (a removable drive) refuses this, and the write goes on.
    if (access == Access::owner_only) (void)::fchmod(fd.get(), 0600);
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(fd.get(), content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        // write may accept fewer bytes than asked, so the next round continues after those already
        // taken.
        written += static_cast<std::size_t>(count);
    }
    // Without this the rename could reach the disk before the data does, and
    // a power cut right after the save would leave an empty file.
    if (::fsync(fd.get()) != 0) return last_error();
    if (fd.close_now() != 0) return last_error();
    return {};
}

PlatformResult<void> FileSteps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return rename_file(from, to);
}

void FileSteps::sync_folder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing the folder makes a rename inside it durable. This is best effort: the caller is not
    // told of a failure.
    if (fd.valid()) (void)::fsync(fd.get());
}

// For cleanup where a failure doesn't matter; remove_file reports one.
void FileSteps::remove(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

PlatformResult<void> create_folder(const std::filesystem::path& folder) {
    std::error_code code;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, code);
    if (code) return std::unexpected(from_error_code(code));
    return {};
}

PlatformResult<void> remove_file(const std::filesystem::path& file) {
    std::error_code code;
    std::filesystem::remove(file, code);
    // A file that is already gone counts as removed, so repeating the call succeeds.
    if (code && code != std::errc::no_such_file_or_directory) return std::unexpected(from_error_code(code));
    return {};
}

PlatformResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // POSIX rename replaces an existing target in one step, so readers see the old or the new
    // file. Both paths must be on the same file system.
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
}

}  // namespace torvel::files
