// Feeds every file of each fuzz target's corpus through the same entry
// function the fuzzer calls, so what fuzzing found once stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.hpp"

namespace torvel::fuzz {
namespace {

struct Target {
    const char* name;
    void (*entry)(Input);
};

const Target kTargets[] = {
    {"command_args", command_args_entry},
    {"settings_reader", settings_reader_entry},
    {"backup_envelope", backup_envelope_entry},
    {"chat_content", chat_content_entry},
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, every_corpus_input_passes_the_target) {
    const std::filesystem::path folder = std::filesystem::path(TORVEL_FUZZ_CORPUS_DIR) / GetParam().name;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // A corpus that went missing would make this test pass without running anything.
    ASSERT_FALSE(files.empty()) << "no corpus in " << folder;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = read_bytes(file);
        GetParam().entry(Input(bytes.data(), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvel::fuzz
