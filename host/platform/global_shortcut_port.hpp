#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace torvel {

// Modifier keys of a shortcut, combined with |.
enum ShortcutModifier : std::uint8_t {
    kShortcutShift = 1,
    kShortcutControl = 2,
    kShortcutAlt = 4,
    kShortcutSuper = 8,
};

// One system-wide shortcut: its id (told back when it fires), what it does in
// words (shown to the user where the system asks for consent), and the keys:
// modifiers plus one key named as X11 names its keysyms ("space", "p").
struct GlobalShortcut {
    std::string id;
    std::string description;
    std::uint8_t modifiers = 0;
    std::string key;
};

enum class ShortcutOutcome {
    // The system delivers the keys to us from now on.
    bound,
    // Another program holds these keys; they stay with it.
    held_elsewhere,
    // The system (or the user, asked by it) did not bind them.
    refused,
};

struct ShortcutReport {
    std::string id;
    ShortcutOutcome outcome = ShortcutOutcome::refused;
    // Why, in words, when not bound; the keys the system bound, when it tells.
    std::string detail;
};

// System-wide keyboard shortcuts. All calls and callbacks happen on the main thread.
class GlobalShortcutPort {
public:
    using FiredHandler = std::function<void(std::string_view id)>;
    using ReportHandler = std::function<void(const ShortcutReport& report)>;

    virtual ~GlobalShortcutPort() = default;
    // How the shortcuts are bound ("X11 key grab", "desktop portal"), for the log.
    [[nodiscard]] virtual std::string_view mechanism() const = 0;
    // Asks for every shortcut at once. Each one is reported exactly once,
    // possibly later (a portal may ask the user first); `fired` is told the
    // id each time bound keys are pressed.
    virtual void bind(std::span<const GlobalShortcut> shortcuts, FiredHandler fired, ReportHandler report) = 0;
};

}  // namespace torvel
