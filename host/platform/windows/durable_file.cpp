// The durable file steps over the Win32 file calls. Errors carry the Win32
// error code (GetLastError) and the system's text for it.
#include "platform/durable_file.hpp"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <vector>

namespace torvel::files {

namespace {

// Closes the handle on every path out of a step.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (valid()) ::CloseHandle(m_handle);
    }

    [[nodiscard]] HANDLE get() const { return m_handle; }
    [[nodiscard]] bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

    // Closes now so a failing close can be reported.
    [[nodiscard]] bool close_now() {
        const bool closed = ::CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

std::unexpected<PlatformError> last_error() {
    return std::unexpected(os_error(static_cast<int>(::GetLastError())));
}

ReadFailure read_failure(DWORD code) {
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return ReadFailure{missing ? ReadFailure::Kind::missing : ReadFailure::Kind::failed,
                       os_error(static_cast<int>(code))};
}

ReadFailure too_large(std::uint64_t size_cap) {
    return ReadFailure{ReadFailure::Kind::too_large,
                       PlatformError{0, "file is larger than " + std::to_string(size_cap) + " bytes"}};
}

std::string utf8_from_wide(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// The access list "the current user may do everything, nobody else anything",
// marked protected so the folder's inherited entries do not widen it.
class OwnerOnlyAccess {
public:
    OwnerOnlyAccess() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        const bool got_user = size > 0 && ::GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        ::CloseHandle(token);
        if (!got_user) return;
        PSID user = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        const DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(user);
        m_acl.resize(acl_size);
        m_valid = ::InitializeAcl(acl(), acl_size, ACL_REVISION) &&
                  ::AddAccessAllowedAce(acl(), ACL_REVISION, FILE_ALL_ACCESS, user) &&
                  ::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                  ::SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl(), FALSE) &&
                  ::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }

    [[nodiscard]] bool valid() const { return m_valid; }
    [[nodiscard]] ACL* acl() { return reinterpret_cast<ACL*>(m_acl.data()); }
    [[nodiscard]] SECURITY_DESCRIPTOR* descriptor() { return &m_descriptor; }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    bool m_valid = false;
};

}  // namespace

PlatformError os_error(int code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = utf8_from_wide(buffer, static_cast<int>(length));
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "Unknown error " + std::to_string(code);
    return PlatformError{static_cast<std::uint32_t>(code), std::move(text)};
}

std::expected<std::string, ReadFailure> read_file(const std::filesystem::path& file, std::uint64_t size_cap) {
    // Other programs may go on reading, writing and replacing the file while
    // it is open here, as they could on Linux.
    FileHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return std::unexpected(read_failure(::GetLastError()));
    std::string content;
    if (::GetFileType(handle.get()) == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle.get(), &size)) return std::unexpected(read_failure(::GetLastError()));
        if (static_cast<std::uint64_t>(size.QuadPart) > size_cap) return std::unexpected(too_large(size_cap));
        content.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char buffer[16384];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(handle.get(), buffer, sizeof buffer, &count, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE) break;
            return std::unexpected(read_failure(::GetLastError()));
        }
        if (count == 0) break;
        if (count > size_cap - content.size()) return std::unexpected(too_large(size_cap));
        content.append(buffer, count);
    }
    return content;
}

PlatformResult<void> FileSteps::create_folder(const std::filesystem::path& folder) {
    return files::create_folder(folder);
}

PlatformResult<void> FileSteps::write_synced(const std::filesystem::path& file, std::string_view content,
                                             Access access) {
    OwnerOnlyAccess owner_only;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    DWORD rights = GENERIC_WRITE;
    if (access == Access::owner_only && owner_only.valid()) {
        attributes.lpSecurityDescriptor = owner_only.descriptor();
        rights |= WRITE_DAC;
    }
    FileHandle handle(::CreateFileW(file.c_str(), rights, 0, &attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return last_error();
    // A file left over from an earlier run keeps its access list through
    // CREATE_ALWAYS; restrict it before any byte is written. A file system
    // without access lists (FAT) refuses this, and the write goes on.
    if (rights & WRITE_DAC) {
        (void)::SetSecurityInfo(handle.get(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                owner_only.acl(), nullptr);
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 30));
        DWORD count = 0;
        if (!::WriteFile(handle.get(), content.data() + written, chunk, &count, nullptr)) return last_error();
        written += count;
    }
    // Without this the rename could reach the disk before the data does, and
    // a power cut right after the save would leave an empty file.
    if (!::FlushFileBuffers(handle.get())) return last_error();
    if (!handle.close_now()) return last_error();
    return {};
}

PlatformResult<void> FileSteps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through: the call returns only once the rename is on the disk.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    return {};
}

// Windows has no flush for a folder; the write-through rename above already
// waited for the disk.
void FileSteps::sync_folder(const std::filesystem::path&) {}

void FileSteps::remove(const std::filesystem::path& file) {
    (void)::DeleteFileW(file.c_str());
}

PlatformResult<void> create_folder(const std::filesystem::path& folder) {
    const std::filesystem::path absolute = folder.is_absolute() ? folder : std::filesystem::absolute(folder);
    // The missing folders from the innermost outwards, then created in order.
    std::filesystem::path innermost = absolute.lexically_normal();
    // A path that ends in a separator names the same folder as without it.
    if (innermost.filename().empty()) innermost = innermost.parent_path();
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = innermost; at.has_relative_path(); at = at.parent_path()) {
        const DWORD attributes = ::GetFileAttributesW(at.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::unexpected(os_error(ERROR_DIRECTORY));
            break;
        }
        missing.push_back(at);
    }
    for (auto folder_to_make = missing.rbegin(); folder_to_make != missing.rend(); ++folder_to_make) {
        if (!::CreateDirectoryW(folder_to_make->c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return last_error();
        }
    }
    return {};
}

PlatformResult<void> remove_file(const std::filesystem::path& file) {
    if (!::DeleteFileW(file.c_str())) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
        return std::unexpected(os_error(static_cast<int>(code)));
    }
    return {};
}

PlatformResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return last_error();
    return {};
}

}  // namespace torvel::files
