#pragma once

#include <cstdlib>
#include <expected>
#include <ostream>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "prism/api_key_store.hpp"
#include "testing/test_files.hpp"

namespace torvel::prism::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        m_path = test_support::make_temporary_folder("torvel-prism");
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// An environment the test controls instead of the process's own.
inline EnvironmentLookup fixed_environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace torvel::prism::testing

// Readable failure output for the results these tests compare.
namespace std {
template <typename T>
void PrintTo(const expected<T, string>& result, ostream* out) {
    if (result) {
        *out << "value " << ::testing::PrintToString(*result);
    } else {
        *out << "error \"" << result.error() << "\"";
    }
}
}  // namespace std
