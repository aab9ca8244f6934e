#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvel::fuzz {

using Input = std::span<const std::uint8_t>;

// One function per reader under fuzzing. Each takes arbitrary bytes, must
// never crash or throw, and checks properties that hold for every input;
// the same function runs under libFuzzer and in the corpus replay test.
void command_args_entry(Input input);
void settings_reader_entry(Input input);
void backup_envelope_entry(Input input);
void chat_content_entry(Input input);

[[nodiscard]] inline std::string_view as_text(Input input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// Ends the process with a message when a property does not hold, so that
// libFuzzer keeps the input as a finding and the replay test fails loudly.
[[noreturn]] void property_failed(std::string_view target, std::string_view what);

inline void require(bool holds, std::string_view target, std::string_view what) {
    if (!holds) property_failed(target, what);
}

}  // namespace torvel::fuzz

// Under libFuzzer (TORVEL_LIBFUZZER) each target file also defines the
// engine's entry point; in the replay test the entry functions are called
// directly.
#if defined(TORVEL_LIBFUZZER)
#define TORVEL_FUZZ_TARGET(entry)                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        entry(::torvel::fuzz::Input(data, size));                                         \
        return 0;                                                                         \
    }
#else
#define TORVEL_FUZZ_TARGET(entry)
#endif
