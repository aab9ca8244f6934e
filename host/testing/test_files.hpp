#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform_error.hpp"

// Helpers the host tests share on every platform; each platform answers the
// questions its own way (host/testing/posix, host/testing/windows).
namespace torvel::test_support {

// A number that tells this test run's files from another run's: the process
// id, which a crashable child (below) shares with the test that started it.
[[nodiscard]] std::uint32_t test_run_id();

// A new, empty folder under the system's temporary folder, named
// "<prefix>-<run id>-<n>". The caller removes it.
[[nodiscard]] std::filesystem::path make_temporary_folder(std::string_view prefix);

// The ways a file call fails that the tests provoke.
enum class FileFault {
    missing,           // the file is not there
    missing_folder,    // the folder the file should be in is not there
    is_a_directory,    // a folder where a file is read or written
    not_a_directory,   // a file where a folder is needed on the way
    no_space,          // the disk is full
    input_output,      // the device failed
    not_empty,         // a folder with content where a file is removed
};
// The system's error code for the fault, as files::os_error() takes it.
[[nodiscard]] int error_code_of(FileFault fault);
// The error the system reports for the fault, code and text.
[[nodiscard]] PlatformError error_of(FileFault fault);
// The text the durable file module reports for the fault on this system,
// e.g. "Is a directory (os error 21)".
[[nodiscard]] std::string error_text_of(FileFault fault);

// Whether a process started now inherits the variable; nothing when no
// process could be started.
[[nodiscard]] std::optional<bool> child_process_sees_variable(const char* name);

// Whether files keep the access the host gives them. Wine keeps no access
// list on files: it answers every file's list from its Unix mode bits.
[[nodiscard]] bool system_keeps_file_access_lists();
// Whether the file's access lets its owner, and nobody else, in.
[[nodiscard]] bool only_owner_may_access(const std::filesystem::path& file);

}  // namespace torvel::test_support
