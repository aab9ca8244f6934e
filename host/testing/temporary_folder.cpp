/*
 * Builds a folder name from prefix, run id and a per-process counter, as in "journal-812-0", and
 * makes that folder empty.
 */
#include <atomic>
#include <string>

#include "testing/test_files.hpp"

namespace torvel::test_support {

std::filesystem::path make_temporary_folder(std::string_view prefix) {
    static std::atomic<unsigned> next{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string(prefix) + "-" + std::to_string(test_run_id()) + "-" + std::to_string(next++));
    // Run ids can recur, so leftovers of an earlier run under the same name are cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace torvel::test_support
