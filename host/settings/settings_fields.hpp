/*
 * Lets generic code walk a settings record without naming its members: a for_each_field overload
 * hands the visitor a JSON key and a reference to the matching member, pair by pair. The overloads
 * are told apart by their constraints, and Is drops const, so the same overload serves code that
 * reads a record and code that fills one. Nested records are passed whole; a visitor that wants
 * their fields tests for Group and calls for_each_field again.
 */
#pragma once

#include <concepts>
#include <type_traits>

#include "settings/app_settings.hpp"

namespace torvel::settings_fields {

// The one listing of every group's fields in file order. Encoding, decoding
// and the schema all walk it, so the order and the names live in one place.

template <class T, class U>
concept Is = std::same_as<std::remove_const_t<T>, U>;

// The keys must stay string literals, because the schema keeps them as string views for the rest
// of the run. A new field must be a bool, std::string, std::uint32_t, double or another group, or
// schema_of stops the build.
template <class Self, class Visit>
    requires Is<Self, AppearanceSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("mode", data.mode);
    visit("opacity", data.opacity);
    visit("accent_color", data.accent_color);
    visit("use_album_accent", data.use_album_accent);
    visit("theme_preset", data.theme_preset);
    visit("brand_name", data.brand_name);
    visit("logo_data_url", data.logo_data_url);
}

template <class Self, class Visit>
    requires Is<Self, MotionSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("animation_speed", data.animation_speed);
    visit("reduced_motion_override", data.reduced_motion_override);
}

template <class Self, class Visit>
    requires Is<Self, BehaviorSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("launch_at_startup", data.launch_at_startup);
    visit("pause_other_sessions", data.pause_other_sessions);
    visit("visibility_mode", data.visibility_mode);
    visit("display", data.display);
    visit("display_name", data.display_name);
}

template <class Self, class Visit>
    requires Is<Self, TimerSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("last_custom_label", data.last_custom_label);
    visit("last_custom_minutes", data.last_custom_minutes);
}

// The key is separate from the member's name: changing the string makes the old key in existing
// files an unknown one, which is ignored, so the field falls back to its default.
template <class Self, class Visit>
    requires Is<Self, ClockSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("use_24_hour", data.use_24_hour);
    visit("show_seconds", data.show_seconds);
    visit("show_date", data.show_date);
    visit("show_expanded_clock", data.show_expanded_clock);
}

template <class Self, class Visit>
    requires Is<Self, LayoutVisibleTabsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("timer", data.timer);
    visit("media", data.media);
    visit("notifications", data.notifications);
    visit("settings", data.settings);
    visit("prism", data.prism);
    visit("productivity", data.productivity);
}

// media and notifications are also keys of the visible tabs; a key has to be unique only within
// its own group.
template <class Self, class Visit>
    requires Is<Self, LayoutIdleIndicatorsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("media", data.media);
    visit("battery", data.battery);
    visit("notifications", data.notifications);
}

template <class Self, class Visit>
    requires Is<Self, LayoutSettingsData>
void for_each_field(Self& data, Visit&& visit) {
    visit("visible_tabs", data.visible_tabs);
    visit("idle_indicators", data.idle_indicators);
}

// Listing the root here makes AppSettings a Group as well, so recursive code can start from it
// with no special case.
template <class Self, class Visit>
    requires Is<Self, AppSettings>
void for_each_field(Self& data, Visit&& visit) {
    visit("appearance", data.appearance);
    visit("motion", data.motion);
    visit("behavior", data.behavior);
    visit("timer", data.timer);
    visit("clock", data.clock);
    visit("layout", data.layout);
}

// A group is any record that lists its fields above.
template <class T>
concept Group = requires(T& data) { for_each_field(data, [](const char*, auto&) {}); };

}  // namespace torvel::settings_fields
