#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/json.hpp"

namespace torvel {

// The whole settings record. The host carries the values without interpreting
// them; the defaults here are the ones the page uses too.
struct AppearanceSettingsData {
    std::string mode = "island";
    std::uint32_t opacity = 94;
    std::string accent_color = "#EB0028";
    bool use_album_accent = true;
    std::string theme_preset = "torvel";
    std::string brand_name = "TORVEL";
    std::string logo_data_url;

    bool operator==(const AppearanceSettingsData&) const = default;
};

struct MotionSettingsData {
    double animation_speed = 1.0;
    std::string reduced_motion_override = "system";

    bool operator==(const MotionSettingsData&) const = default;
};

struct BehaviorSettingsData {
    bool launch_at_startup = false;
    bool pause_other_sessions = false;
    std::string visibility_mode = "auto";
    // Where the pill lives: "primary", "pointer" or "named" (the monitor
    // called display_name). Files written before these existed load with the
    // primary monitor.
    std::string display = "primary";
    std::string display_name;

    bool operator==(const BehaviorSettingsData&) const = default;
};

struct TimerSettingsData {
    std::string last_custom_label;
    std::uint32_t last_custom_minutes = 25;

    bool operator==(const TimerSettingsData&) const = default;
};

struct ClockSettingsData {
    bool use_24_hour = true;
    bool show_seconds = true;
    bool show_date = true;
    bool show_expanded_clock = true;

    bool operator==(const ClockSettingsData&) const = default;
};

struct LayoutVisibleTabsData {
    bool timer = true;
    bool media = true;
    bool notifications = true;
    bool settings = true;
    bool prism = true;
    bool productivity = true;

    bool operator==(const LayoutVisibleTabsData&) const = default;
};

struct LayoutIdleIndicatorsData {
    bool media = true;
    bool battery = true;
    bool notifications = true;

    bool operator==(const LayoutIdleIndicatorsData&) const = default;
};

struct LayoutSettingsData {
    LayoutVisibleTabsData visible_tabs;
    LayoutIdleIndicatorsData idle_indicators;

    bool operator==(const LayoutSettingsData&) const = default;
};

struct AppSettings {
    AppearanceSettingsData appearance;
    MotionSettingsData motion;
    BehaviorSettingsData behavior;
    TimerSettingsData timer;
    ClockSettingsData clock;
    LayoutSettingsData layout;

    bool operator==(const AppSettings&) const = default;
};

// The record as JSON, groups and fields in their fixed order.
[[nodiscard]] Json encode_settings(const AppSettings& settings);

// The settings file's text: two-space indentation, no trailing line break.
[[nodiscard]] std::string settings_file_text(const AppSettings& settings);

// Reads a parsed record by the reading rules: missing groups and fields take
// their defaults, unknown keys are ignored, a wrong type or an out-of-range
// number fails with the decoder's description.
[[nodiscard]] std::expected<AppSettings, std::string> decode_settings(const Json& value);

}  // namespace torvel
