/*
 * Reads and sets monitor brightness over DDC/CI through libddcutil, which is loaded with dlopen so
 * that the program can start on machines without it. DdcutilMonitors::count() and open() each
 * fetch a fresh display list, pick the entries that show the target monitor, and either count them
 * or wrap them in DdcutilMonitor objects. Those objects share ownership of the list, because
 * opening a display needs a reference stored in it. Library failures come back as PlatformError
 * values with the library's status and, where available, its text.
 */
#include "platform/linux/brightness_ddcutil.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <ddcutil_c_api.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace torvel::linux_platform {
namespace {

constexpr DDCA_Vcp_Feature_Code kBrightnessFeature = 0x10;

// Runs `work` with file descriptor 1 pointed at /dev/null, so a library's
// start-up lines never reach standard output.
template <typename Work>
auto with_silenced_stdout(Work&& work) {
    static std::mutex silence;
    std::lock_guard lock(silence);
    // Text the program has already buffered must be written out before descriptor 1 is moved, or
    // it would end up in /dev/null.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If either descriptor could not be had, output stays where it is and `work` still runs:
    // silencing is a courtesy, not a condition.
    if (saved >= 0 && sink >= 0) dup2(sink, STDOUT_FILENO);
    if (sink >= 0) close(sink);
    // A destructor does the restoring, so it happens after `work` has produced its result and also
    // when `work` throws. It flushes first, while descriptor 1 still points at /dev/null, so that
    // lines the library left in the stdio buffer are dropped there instead of appearing later.
    struct Restore {
        int saved;
        ~Restore() {
            std::fflush(stdout);
            if (saved >= 0) {
                dup2(saved, STDOUT_FILENO);
                close(saved);
            }
        }
    } restore{saved};
    return work();
}

// The library's entry points, looked up once per process.
struct Ddcutil {
    decltype(&ddca_get_display_info_list2) display_info_list = nullptr;
    decltype(&ddca_free_display_info_list) free_display_info_list = nullptr;
    decltype(&ddca_open_display2) open_display = nullptr;
    decltype(&ddca_close_display) close_display = nullptr;
    decltype(&ddca_get_non_table_vcp_value) get_value = nullptr;
    decltype(&ddca_set_non_table_vcp_value) set_value = nullptr;
    decltype(&ddca_rc_desc) describe = nullptr;
    std::string load_error;

    // Keeps the status bit for bit in an unsigned code, so a negative status wraps: -1 becomes
    // 4294967295. The text stays empty when the library has no description or lacks ddca_rc_desc.
    PlatformError error(DDCA_Status status) const {
        const char* text = describe != nullptr ? describe(status) : nullptr;
        return PlatformError{static_cast<std::uint32_t>(status), text != nullptr ? text : ""};
    }
};

// Loads the library on the first call and hands out the same table afterwards. A failed load is
// remembered as well: load_error stays set and later calls do not try again. The handle is not
// closed, so the function pointers stay valid until the process ends.
const Ddcutil& ddcutil() {
    static Ddcutil library;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, and not
        // in the middle of a later call.
        void* handle = with_silenced_stdout([] { return dlopen("libddcutil.so.4", RTLD_NOW | RTLD_LOCAL); });
        if (handle == nullptr) {
            const char* reason = dlerror();
            library.load_error = reason != nullptr ? reason : "libddcutil could not be loaded";
            return;
        }
        auto symbol = [handle](const char* name) { return dlsym(handle, name); };
        library.display_info_list =
            reinterpret_cast<decltype(library.display_info_list)>(symbol("ddca_get_display_info_list2"));
        library.free_display_info_list =
            reinterpret_cast<decltype(library.free_display_info_list)>(symbol("ddca_free_display_info_list"));
        library.open_display = reinterpret_cast<decltype(library.open_display)>(symbol("ddca_open_display2"));
        library.close_display = reinterpret_cast<decltype(library.close_display)>(symbol("ddca_close_display"));
        library.get_value = reinterpret_cast<decltype(library.get_value)>(symbol("ddca_get_non_table_vcp_value"));
        library.set_value = reinterpret_cast<decltype(library.set_value)>(symbol("ddca_set_non_table_vcp_value"));
        library.describe = reinterpret_cast<decltype(library.describe)>(symbol("ddca_rc_desc"));
        // ddca_rc_desc is left out of this check because error() copes without it.
        if (!library.display_info_list || !library.free_display_info_list || !library.open_display ||
            !library.close_display || !library.get_value || !library.set_value) {
            library.load_error = "libddcutil lacks the functions this program uses";
            // A null display_info_list is the sign detect_displays() tests for an unusable
            // library, so it is cleared even if this one symbol was found.
            library.display_info_list = nullptr;
        }
    });
    return library;
}

using DisplayList = std::shared_ptr<DDCA_Display_Info_List>;

PlatformResult<DisplayList> detect_displays() {
    const Ddcutil& library = ddcutil();
    if (library.display_info_list == nullptr) {
        return platform_failure(0, library.load_error);
    }
    DDCA_Display_Info_List* list = nullptr;
    // The `true` asks for displays that do not answer DDC/CI too; target_ddc_displays() drops them
    // later by their number.
    const DDCA_Status status = with_silenced_stdout([&] { return library.display_info_list(true, &list); });
    if (status != 0 || list == nullptr) {
        return std::unexpected(library.error(status));
    }
    // The deleter carries its own copy of the library's free function, so the list is released
    // correctly by whichever owner lets go last, be it a caller or a DdcutilMonitor.
    return DisplayList(list, [free_list = library.free_display_info_list](DDCA_Display_Info_List* l) { free_list(l); });
}

// One detected display; it is opened on first use and closed when dropped.
class DdcutilMonitor : public PhysicalMonitor {
public:
    DdcutilMonitor(DisplayList list, int index) : m_list(std::move(list)), m_index(index) {}
    ~DdcutilMonitor() override {
        // The handle is closed before m_list is released, since members are destroyed after this
        // body. A monitor that was never opened has nothing to close.
        if (m_handle != nullptr) ddcutil().close_display(m_handle);
    }
    DdcutilMonitor(const DdcutilMonitor&) = delete;
    DdcutilMonitor& operator=(const DdcutilMonitor&) = delete;

    PlatformResult<MonitorBrightness> brightness() override {
        if (auto opened = open(); !opened) return std::unexpected(opened.error());
        DDCA_Non_Table_Vcp_Value value{};
        if (const DDCA_Status status = ddcutil().get_value(m_handle, kBrightnessFeature, &value); status != 0) {
            return std::unexpected(ddcutil().error(status));
        }
        // The value arrives as high and low bytes: mh 0x01 and ml 0x2C make a maximum of 300, sh
        // 0x00 and sl 0x64 a current value of 100.
        const std::uint32_t maximum = (static_cast<std::uint32_t>(value.mh) << 8) | value.ml;
        const std::uint32_t current = (static_cast<std::uint32_t>(value.sh) << 8) | value.sl;
        // The brightness feature's scale always starts at 0.
        return MonitorBrightness{0, current, maximum};
    }

    // `raw` is on the display's own scale, as brightness() reports it, not a percentage. It is
    // split into the two bytes the protocol carries: 300 becomes 0x01 and 0x2C.
    PlatformResult<void> set_brightness(std::uint32_t raw) override {
        if (auto opened = open(); !opened) return std::unexpected(opened.error());
        const auto high = static_cast<std::uint8_t>((raw >> 8) & 0xFF);
        const auto low = static_cast<std::uint8_t>(raw & 0xFF);
        if (const DDCA_Status status = ddcutil().set_value(m_handle, kBrightnessFeature, high, low); status != 0) {
            return std::unexpected(ddcutil().error(status));
        }
        return {};
    }

private:
    // Both brightness calls come through here first; once a handle exists it is reused. After a
    // failure the handle is null again, so the next call makes a new attempt.
    PlatformResult<void> open() {
        if (m_handle != nullptr) return {};
        const DDCA_Status status = ddcutil().open_display(m_list->info[m_index].dref, false, &m_handle);
        if (status != 0) {
            m_handle = nullptr;
            return std::unexpected(ddcutil().error(status));
        }
        return {};
    }

    DisplayList m_list;
    int m_index;
    DDCA_Display_Handle m_handle = nullptr;
};

}  // namespace

std::vector<std::size_t> target_ddc_displays(const std::vector<DdcDisplay>& displays,
                                             const std::optional<Edid>& target) {
    std::vector<std::size_t> answering;
    std::vector<std::size_t> showing_target;
    for (std::size_t index = 0; index < displays.size(); ++index) {
        // The index still counts skipped displays, so results remain positions in the input.
        if (displays[index].number < 1) continue;
        answering.push_back(index);
        // EDIDs are compared whole, so two identical blocks both match and one differing byte
        // rules a display out.
        if (target && displays[index].edid == *target) showing_target.push_back(index);
    }
    return target ? showing_target : answering;
}

DdcutilMonitors::DdcutilMonitors(std::function<std::optional<Edid>()> target_edid)
    : m_target_edid(std::move(target_edid)) {}

namespace {

// Copies each library entry, answering or not, so that a position in `displays` is also a position
// in list.info, which open() relies on.
std::vector<std::size_t> targets_of(const DDCA_Display_Info_List& list, const std::optional<Edid>& target) {
    std::vector<DdcDisplay> displays;
    for (int index = 0; index < list.ct; ++index) {
        const DDCA_Display_Info& info = list.info[index];
        displays.push_back(DdcDisplay{info.dispno, Edid(std::begin(info.edid_bytes), std::end(info.edid_bytes))});
    }
    return target_ddc_displays(displays, target);
}

}  // namespace

PlatformResult<std::uint32_t> DdcutilMonitors::count() {
    auto displays = detect_displays();
    if (!displays) return std::unexpected(displays.error());
    return static_cast<std::uint32_t>(targets_of(**displays, m_target_edid()).size());
}

// Returns at most `count` monitors, possibly fewer, as the displays are detected again after
// count(). No display is opened yet; that waits for the first brightness call, where an opening
// error is then reported.
PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> DdcutilMonitors::open(std::uint32_t count) {
    auto displays = detect_displays();
    if (!displays) return std::unexpected(displays.error());
    std::vector<std::unique_ptr<PhysicalMonitor>> monitors;
    for (const std::size_t index : targets_of(**displays, m_target_edid())) {
        if (monitors.size() >= count) break;
        monitors.push_back(std::make_unique<DdcutilMonitor>(*displays, static_cast<int>(index)));
    }
    return monitors;
}

}  // namespace torvel::linux_platform
