// The settings file reader: whatever bytes sit in settings.json, reading them
// either fails with a description or yields a record that survives being
// written and read again unchanged.
#include "core/json_limits.hpp"
#include "fuzz_target.hpp"
#include "core/unicode_text.hpp"
#include "settings/app_settings.hpp"
#include "settings/settings_text_reader.hpp"

namespace torvel::fuzz {

namespace {
constexpr std::string_view kTarget = "settings_reader";
}

void settings_reader_entry(Input input) {
    const std::string_view text = as_text(input);

    // The file is refused before parsing unless it is UTF-8. The one repair
    // used for system text leaves valid text alone and always yields valid text.
    const std::string repaired = repair_utf8(text);
    require(is_valid_utf8(repaired), kTarget, "the repaired text is not UTF-8");
    require((repaired == text) == is_valid_utf8(text), kTarget, "the repair disagrees with the UTF-8 check");
    require(is_valid_utf8(text) == !utf8_problem(text).has_value(), kTarget,
            "the UTF-8 check disagrees with its own description");

    auto settings = read_settings_text(text);
    if (auto problem = json_limit_problem(text, JsonLimits{.max_bytes = kSettingsTextSizeLimit})) {
        require(!settings && settings.error() == *problem, kTarget, "a text past the limits was not refused with why");
        return;
    }
    if (!settings) {
        require(!settings.error().empty(), kTarget, "a refused file has no description");
        return;
    }

    // What the store writes for this record must read back as the same record.
    const std::string written = settings_file_text(*settings);
    auto again = read_settings_text(written);
    require(again.has_value(), kTarget, "the reader refuses what the writer wrote");
    require(*again == *settings, kTarget, "a record changed on its way through the file");

    // The command argument path reads the same value the same way.
    auto decoded = decode_settings(encode_settings(*settings));
    require(decoded.has_value() && *decoded == *settings, kTarget, "decode_settings disagrees with the file reader");
}

}  // namespace torvel::fuzz

TORVEL_FUZZ_TARGET(torvel::fuzz::settings_reader_entry)
