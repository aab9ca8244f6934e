#pragma once

#include <functional>

namespace torvel {

// Whether anything on the desktop shows tray items (a status-notifier host).
// Without one the tray icon is invisible, and its menu unreachable.
class TrayHostPort {
public:
    using ChangeHandler = std::function<void(bool present)>;

    virtual ~TrayHostPort() = default;
    // The last known answer; callable from any thread.
    [[nodiscard]] virtual bool present() const = 0;
    // Starts watching; `changed` is told the first answer and every change after, on the main thread.
    virtual void watch(ChangeHandler changed) = 0;
};

}  // namespace torvel
