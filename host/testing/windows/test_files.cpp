/*
 * Gives the shared tests the Windows answers about file errors, inherited variables and file
 * access. Error codes are listed here, but their wording comes from the durable file module, so
 * error_text_of() builds on error_of() and that on error_code_of(). The access check reads a
 * file's access list directly, and the probe for whether such lists are kept relies on it.
 */
#include "testing/test_files.hpp"

#include <windows.h>
#include <aclapi.h>

#include <cstdlib>
#include <vector>

#include "platform/durable_file.hpp"

namespace torvel::test_support {

std::uint32_t test_run_id() {
    // A crashable child carries its parent's id after the colon.
    if (const char* child = std::getenv("TORVEL_TEST_CRASHABLE_CHILD")) {
        const std::string value(child);
        if (const auto colon = value.find(':'); colon != std::string::npos) {
            // For "412:9032" this returns 9032, so files named by parent and child carry the same
            // run id.
            return static_cast<std::uint32_t>(std::strtoul(value.c_str() + colon + 1, nullptr, 10));
        }
    }
    return static_cast<std::uint32_t>(::GetCurrentProcessId());
}

int error_code_of(FileFault fault) {
    switch (fault) {
        case FileFault::missing:
            return ERROR_FILE_NOT_FOUND;
        case FileFault::missing_folder:
            return ERROR_PATH_NOT_FOUND;
        case FileFault::is_a_directory:
            // Windows reports a folder opened or deleted as a file as access denied, so this fault
            // and not_empty share one code.
            return ERROR_ACCESS_DENIED;
        case FileFault::not_a_directory:
            return ERROR_DIRECTORY;
        case FileFault::no_space:
            return ERROR_DISK_FULL;
        case FileFault::input_output:
            return ERROR_IO_DEVICE;
        case FileFault::not_empty:
            return ERROR_ACCESS_DENIED;
    }
    return 0;
}

// The code is what the tests pin; the words are the system's own message
// for it, which differ between Windows versions, languages and Wine.
PlatformError error_of(FileFault fault) {
    return files::os_error(error_code_of(fault));
}

std::string error_text_of(FileFault fault) {
    return files::os_error_text(error_of(fault));
}

bool system_keeps_file_access_lists() {
    // Asked once: a new file gets the owner-only list and is read back.
    static const bool kept = [] {
        // The name uses the real process id, not test_run_id(), which a crashable child shares
        // with its parent; the two therefore never probe the same file.
        const auto probe = std::filesystem::temp_directory_path() /
                           ("torvel-access-probe-" + std::to_string(::GetCurrentProcessId()));
        const bool written = files::replace_file(probe, "probe", files::Access::owner_only).has_value();
        const bool owner_only = written && only_owner_may_access(probe);
        ::DeleteFileW(probe.c_str());
        return owner_only;
    }();
    return kept;
}

std::optional<bool> child_process_sees_variable(const char* name) {
    // system() starts the command interpreter, a child process of this one.
    const std::string command = std::string("if defined ") + name + " (exit 0) else (exit 1)";
    const int status = std::system(command.c_str());
    // The command exits with 0 or 1 only, so another status, including -1 from system() itself,
    // means that the question was not answered.
    if (status != 0 && status != 1) return std::nullopt;
    return status == 0;
}

bool only_owner_may_access(const std::filesystem::path& file) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // The first call fails on purpose and only reports the size needed. The SID in the result
    // points into this buffer, so it must live until the comparison below.
    DWORD size = 0;
    (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool got_user = size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    if (!got_user) return false;

    ACL* access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // A protected list takes no entries from the parent folder. A null list would grant everyone
    // full access, so it counts as a failure, and a single entry leaves no room for a second
    // account.
    bool owner_only = ::GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                      (control & SE_DACL_PROTECTED) && access != nullptr && access->AceCount == 1;
    void* entry = nullptr;
    if (owner_only && ::GetAce(access, 0, &entry)) {
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // The entry must allow rather than deny, and must name the user running this process. The
        // type is checked first because SidStart is read according to that layout.
        owner_only = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                     ::EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    } else {
        owner_only = false;
    }
    ::LocalFree(descriptor);
    // The list and its entry lie inside the descriptor, so it is freed only after the last look at
    // them.
    return owner_only;
}

}  // namespace torvel::test_support
