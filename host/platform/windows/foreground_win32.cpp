/*
 * Finds out which window has the focus and which program owns it, in two separate steps.
 * foreground_window gives the title and process id, and process_image_path turns such an id into
 * the path of the executable. No handle is kept between the two, so the process may have ended by
 * the second call, which then reports the Win32 error.
 */
#include "platform/windows/foreground_win32.hpp"

#include <windows.h>

#include <vector>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// Room for the image path, in UTF-16 units (the classic path limit).
constexpr DWORD kImagePathCapacity = 260;

// Null is the empty state because OpenProcess returns null on failure, not INVALID_HANDLE_VALUE.
class ProcessHandle {
public:
    explicit ProcessHandle(HANDLE handle) : m_handle(handle) {}
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle() {
        if (m_handle != nullptr) CloseHandle(m_handle);
    }
    [[nodiscard]] HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

class Win32Foreground : public ForegroundPort {
public:
    // The window's title and its owning process, read together; a window
    // without a title answers an empty one.
    std::optional<FocusedWindow> foreground_window() override {
        HWND window = GetForegroundWindow();
        if (window == nullptr) return std::nullopt;
        FocusedWindow focused;
        const int length = GetWindowTextLengthW(window);
        if (length > 0) {
            // The length leaves out the terminating null, so a title of 5 characters needs room
            // for 6.
            std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
            const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
            // The title can change between the two calls, so the count actually copied sets its
            // length.
            if (copied > 0) {
                focused.title = utf8_from_wide(std::wstring_view(buffer.data(), static_cast<std::size_t>(copied)));
            }
        }
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        focused.process_id = static_cast<std::uint32_t>(process);
        return focused;
    }

    PlatformResult<std::string> process_image_path(std::uint32_t process_id) override {
        // The limited right is enough for the path query and is granted for more processes than
        // the full query right.
        ProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
        if (process.get() == nullptr) return last_error_failure<std::string>();
        std::wstring path(kImagePathCapacity, L'\0');
        DWORD size = kImagePathCapacity;
        // size goes in as the capacity and comes back as the length without the null. A path that
        // does not fit is an error, not a shortened result. The error is read before the process
        // handle closes, so closing cannot overwrite it.
        if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) return last_error_failure<std::string>();
        path.resize(size);
        return utf8_from_wide(path);
    }
};

}  // namespace

std::shared_ptr<ForegroundPort> make_windows_foreground_port() { return std::make_shared<Win32Foreground>(); }

}  // namespace torvel::windows_platform
