/*
 * Gives the shared tests the POSIX answers about file errors, inherited variables and file access.
 * The errno values and the message texts are two separate tables over the same faults, and
 * error_of() joins them, so a new fault needs an entry in both. The remaining helpers ask a shell
 * or stat().
 */
#include "testing/test_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>

namespace torvel::test_support {

std::uint32_t test_run_id() {
    return static_cast<std::uint32_t>(::getpid());
}

int error_code_of(FileFault fault) {
    switch (fault) {
        case FileFault::missing:
        case FileFault::missing_folder:
            return ENOENT;
        case FileFault::is_a_directory:
            return EISDIR;
        case FileFault::not_a_directory:
            return ENOTDIR;
        case FileFault::no_space:
            return ENOSPC;
        case FileFault::input_output:
            return EIO;
        case FileFault::not_empty:
            return ENOTEMPTY;
    }
    return 0;
}

PlatformError error_of(FileFault fault) {
    const std::string text = error_text_of(fault);
    // Cuts the suffix off: "Is a directory (os error 21)" becomes "Is a directory", with the code
    // carried separately.
    return PlatformError{static_cast<std::uint32_t>(error_code_of(fault)), text.substr(0, text.find(" (os error"))};
}

bool system_keeps_file_access_lists() {
    return true;
}

// The texts are spelled out rather than asked from the system, so a change
// in how the module words them shows here.
std::string error_text_of(FileFault fault) {
    switch (fault) {
        case FileFault::missing:
        case FileFault::missing_folder:
            return "No such file or directory (os error 2)";
        case FileFault::is_a_directory:
            return "Is a directory (os error 21)";
        case FileFault::not_a_directory:
            return "Not a directory (os error 20)";
        case FileFault::no_space:
            return "No space left on device (os error 28)";
        case FileFault::input_output:
            return "Input/output error (os error 5)";
        case FileFault::not_empty:
            return "Directory not empty (os error 39)";
    }
    return {};
}

std::optional<bool> child_process_sees_variable(const char* name) {
    // The "+set" form expands to "set" even when the variable exists but is empty. The name goes
    // into the shell command as is, so it must be a plain variable name.
    const std::string command = std::string("test -n \"${") + name + "+set}\"";
    const int status = std::system(command.c_str());
    // test exits with 0 or 1; a higher status, such as 127 from a shell that could not run, says
    // nothing about the variable.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

bool only_owner_may_access(const std::filesystem::path& file) {
    struct stat facts {};
    // The mask drops the file type bits. The match is exact, so 0400 and 0700 fail too, as does a
    // file that cannot be examined.
    return ::stat(file.c_str(), &facts) == 0 && (facts.st_mode & 0777) == 0600;
}

}  // namespace torvel::test_support
