// Feeds every file of each fuzz target's corpus through the same entry
// function the fuzzer calls, so what fuzzing found once stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/json_limits.hpp"
#include "fuzz_target.hpp"
#include "prism/chat_response.hpp"
#include "productivity/backup_envelope.hpp"
#include "settings/settings_text_reader.hpp"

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

// Inputs too big to commit: nesting far past the limit (which used to
// overflow the stack) and texts just past each size limit, built here and fed
// through every target alongside the committed corpus.
std::vector<std::string> generated_inputs(std::string_view target) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string deep_object = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i) text += "{\"a\":";
        text += "1";
        text += std::string(100000, '}');
        return text;
    }();
    // Valid JSON of the given size: an object with one long string.
    const auto sized = [](std::size_t size) {
        std::string text = "{\"pad\":\"";
        text += std::string(size - text.size() - 2, 'x');
        text += "\"}";
        return text;
    };
    if (target == "command_args") {
        return {"save_settings\n{\"settings\":" + deep + "}",
                "export_productivity_backup\n{\"snapshot\":{\"schemaVersion\":1,\"exportedAt\":0,\"state\":" +
                    deep_object + "}}",
                "dispatch_workflow_action\n" + sized(kRequestSizeLimit + 1)};
    }
    if (target == "settings_reader") return {deep, deep_object, sized(kSettingsTextSizeLimit + 1)};
    if (target == "backup_envelope") {
        return {"{\"schemaVersion\":1,\"exportedAt\":0,\"state\":" + deep + "}", sized(kBackupTextSizeLimit + 1)};
    }
    return {"{\"choices\":" + deep + "}", "{\"reply\":\"ok\",\"actions\":[{\"type\":\"toggle_mute\",\"args\":" + deep_object + "}]}",
            sized(prism::kChatResponseSizeLimit + 1)};
}

TEST_P(CorpusReplay, deep_and_oversized_inputs_pass_the_target) {
    for (const std::string& text : generated_inputs(GetParam().name)) {
        SCOPED_TRACE(text.substr(0, 60));
        GetParam().entry(Input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvel::fuzz
