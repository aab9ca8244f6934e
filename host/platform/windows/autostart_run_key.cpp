/*
 * Turns start-at-log-in on and off by editing two registry values that share one name: the command
 * under kRunKey and Explorer's on/off record under kStartupApprovedKey. Nothing is cached, so each
 * call sees changes that other programs have made to either value. is_enabled needs the command to
 * exist and the record not to say off. enable writes the command first and then replaces the
 * record only if it says off, while disable deletes both.
 */
#include "platform/windows/autostart_run_key.hpp"

#include <windows.h>

#include <array>
#include <vector>

#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// Explorer's record of an entry the user left on: 0x02 and eight bytes of
// zeros where a switched-off entry keeps the time it was switched off.
constexpr std::array<BYTE, 12> kApprovedRecord = {0x02};

// Closes its key on each way out of a scope. Copying is deleted because two owners would close the
// same handle twice.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (m_key != nullptr) RegCloseKey(m_key);
    }
    // The slot RegCreateKeyExW fills. It does not close a key already held, so use it once per
    // object.
    [[nodiscard]] HKEY* put() { return &m_key; }
    [[nodiscard]] HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Registry functions return their error code instead of setting GetLastError, so the code must
// come from the return value.
PlatformResult<void> status_result(LSTATUS status) {
    if (status != ERROR_SUCCESS) return std::unexpected(error_from_win32(static_cast<DWORD>(status)));
    return {};
}

class RunKeyAutostart : public AutostartPort {
public:
    RunKeyAutostart(std::wstring value_name, std::wstring executable)
        : m_value_name(std::move(value_name)), m_command(L"\"" + executable + L"\"") {}

    PlatformResult<bool> is_enabled() override {
        DWORD size = 0;
        // With no data buffer this only asks whether a string value of that name exists; its text
        // is not compared with m_command.
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, m_value_name.c_str(), RRF_RT_REG_SZ, nullptr,
                                            nullptr, &size);
        // A missing key and a missing value both give this code, and both mean off, not failure.
        if (status == ERROR_FILE_NOT_FOUND) return false;
        if (status != ERROR_SUCCESS) return std::unexpected(error_from_win32(static_cast<DWORD>(status)));
        auto switched_off = switched_off_by_user();
        if (!switched_off) return std::unexpected(switched_off.error());
        return !*switched_off;
    }

    PlatformResult<void> enable() override {
        RegistryKey run;
        if (auto created = status_result(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                                         run.put(), nullptr));
            !created) {
            return created;
        }
        // The size of a REG_SZ is in bytes and includes the terminating null: a command of 10
        // characters gives (10 + 1) * 2 = 22.
        const auto bytes = static_cast<DWORD>((m_command.size() + 1) * sizeof(wchar_t));
        if (auto set = status_result(RegSetValueExW(run.get(), m_value_name.c_str(), 0, REG_SZ,
                                                    reinterpret_cast<const BYTE*>(m_command.c_str()), bytes));
            !set) {
            return set;
        }
        // The command is already stored here, so an error from this point on leaves the Run value
        // in place.
        auto switched_off = switched_off_by_user();
        if (!switched_off) return std::unexpected(switched_off.error());
        if (!*switched_off) return {};
        return status_result(RegSetKeyValueW(HKEY_CURRENT_USER, kStartupApprovedKey, m_value_name.c_str(), REG_BINARY,
                                             kApprovedRecord.data(), static_cast<DWORD>(kApprovedRecord.size())));
    }

    PlatformResult<void> disable() override {
        // Both values may be missing already; that is the state asked for.
        for (const wchar_t* key : {kRunKey, kStartupApprovedKey}) {
            // The Run value goes first; if deleting it fails, the loop ends and the approval
            // record is left as it was.
            const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, m_value_name.c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status_result(status);
        }
        return {};
    }

private:
    // Whether Explorer records the entry as switched off; no record means on.
    PlatformResult<bool> switched_off_by_user() const {
        std::vector<BYTE> record(64);
        auto size = static_cast<DWORD>(record.size());
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kStartupApprovedKey, m_value_name.c_str(),
                                            RRF_RT_REG_BINARY, nullptr, record.data(), &size);
        if (status == ERROR_FILE_NOT_FOUND) return false;
        // A record longer than any Explorer writes is not one of its own.
        if (status == ERROR_MORE_DATA) return false;
        if (status != ERROR_SUCCESS) return std::unexpected(error_from_win32(static_cast<DWORD>(status)));
        // Bit 0 decides: 0x03 & 0x01 is 1, so off, and 0x02 & 0x01 is 0, so on. An empty record
        // counts as on.
        return size > 0 && (record[0] & 0x01) != 0;
    }

    std::wstring m_value_name;
    std::wstring m_command;
};

}  // namespace

std::wstring running_executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // length means the whole path arrived. The buffer grows from 260 to 520, then 1040 and so
        // on. A failing call returns 0, which ends the loop with an empty string.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::shared_ptr<AutostartPort> make_run_key_autostart_port(std::wstring value_name, std::wstring executable) {
    return std::make_shared<RunKeyAutostart>(std::move(value_name), std::move(executable));
}

std::shared_ptr<AutostartPort> make_windows_autostart_port() {
    return make_run_key_autostart_port(L"TORVEL", running_executable_path());
}

}  // namespace torvel::windows_platform
