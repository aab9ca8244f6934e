/*
 * Translates the display setting into a DisplayChoice, hands it to the window, and repositions the
 * window when its display changes. A null window makes the last two do nothing.
 */
#include "core/display_choice.hpp"

#include <cstdio>

#include "core/placement.hpp"

namespace torvel {

DisplayChoice display_choice_from_settings(std::string_view display, std::string_view name) {
    if (display == kDisplayPointer) return DisplayChoice{DisplayChoiceKind::pointer, {}};
    if (display == kDisplayNamed && !name.empty()) return DisplayChoice{DisplayChoiceKind::named, std::string(name)};
    return DisplayChoice{};
}

void apply_display_choice(WindowPort* window, const DisplayChoice& choice) {
    if (window != nullptr) window->set_display_choice(choice);
}

void follow_display_changes(WindowPort* window) {
    if (window == nullptr) return;
    // The callback keeps the raw pointer, so the window must outlive it. A failed move is only
    // logged, as no caller is waiting for a result.
    window->on_display_changed([window] {
        if (auto placed = PlacementService(window).position_window(); !placed) {
            std::fprintf(stderr, "[TORVEL] Could not move the pill to its monitor: %s\n", placed.error().c_str());
        }
    });
}

}  // namespace torvel
