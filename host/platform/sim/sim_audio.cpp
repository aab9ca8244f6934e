/*
 * Simulates audio devices and their sessions, kept in one list behind a mutex. Calls run from
 * create_enumerator to a device, then to its name, its master volume or its session manager, and
 * on to single sessions and their volume. The objects handed out keep ids and indexes instead of
 * device state and look the state up on each access, so a write through one is seen by reads
 * through another. They hold a reference to SimAudio, which must outlive them. Fault checks run
 * outside the list's lock.
 */
#include "platform/sim/sim_audio.hpp"

#include <functional>

namespace torvel::sim {

// What every handed-out object uses: fault checks and locked access to one
// device or session, found again by id on each call, so a device removed by
// a scenario change while a command runs reads as gone.
struct SimAudio::Access {
    SimAudio& audio;

    // Looks for the narrow fault first and then the general one. For step
    // "audio.session_get_volume" and process 42 it asks for "audio.session_get_volume:42", then
    // "audio.session_get_volume", so a scenario can fail one session or all of them. When the
    // narrow one matches, the general one isn't checked.
    std::optional<PlatformError> fault(std::string_view step, std::string_view qualifier) const {
        if (auto error = audio.m_faults.check(std::string(step) + ":" + std::string(qualifier))) {
            return error;
        }
        return audio.m_faults.check(step);
    }

    std::optional<PlatformError> fault(std::string_view step) const { return audio.m_faults.check(step); }

    // Runs use while the mutex is held, so use must be brief and must not call anything that takes
    // the mutex again. The reference it gets is valid just for that call, because set_devices can
    // replace the list right after. If two devices share an id, the first one is used.
    template <typename T>
    PlatformResult<T> with_device(const std::string& id, const std::function<PlatformResult<T>(SimAudioDevice&)>& use) {
        std::lock_guard lock(audio.m_mutex);
        for (auto& device : audio.m_devices) {
            if (device.id == id) {
                return use(device);
            }
        }
        return std::unexpected(device_gone());
    }

    // Sessions are found by position in the device's list. If a change leaves a device with two
    // sessions, a handle with index 2 gets the expired error. The bounds check and use both run
    // under the one lock taken by with_device, so the list cannot shrink between them.
    template <typename T>
    PlatformResult<T> with_session(const std::string& device_id, std::size_t index,
                                   const std::function<PlatformResult<T>(SimAudioSession&)>& use) {
        return with_device<T>(device_id, [&](SimAudioDevice& device) -> PlatformResult<T> {
            if (index >= device.sessions.size()) {
                return std::unexpected(PlatformError{0x88890004, "The audio session has expired."});
            }
            return use(device.sessions[index]);
        });
    }

    // Carries the same code as an expired session, so a caller that looks at the code handles both
    // alike.
    static PlatformError device_gone() { return PlatformError{0x88890004, "The audio endpoint device has been unplugged."}; }
};

namespace {

using Access = SimAudio::Access;

// Session faults are qualified by process id and device faults by device id; this gives the
// process id its text form.
std::string qualifier_of(std::uint32_t process_id) {
    return std::to_string(process_id);
}

// Volume and mute of one session. Each call checks its fault first, so a scripted failure leaves
// the stored value untouched.
class SimSessionVolume : public AudioSessionVolume {
public:
    // The process id is fixed here and serves just to name faults; the session itself is found by
    // device and index.
    SimSessionVolume(SimAudio& audio, std::string device, std::size_t index, std::uint32_t pid)
        : m_access{audio}, m_device(std::move(device)), m_index(index), m_pid(qualifier_of(pid)) {}

    PlatformResult<float> volume() override {
        if (auto error = m_access.fault("audio.session_get_volume", m_pid)) return std::unexpected(*error);
        return m_access.with_session<float>(m_device, m_index, [](SimAudioSession& s) { return s.volume; });
    }
    PlatformResult<bool> muted() override {
        if (auto error = m_access.fault("audio.session_get_mute", m_pid)) return std::unexpected(*error);
        return m_access.with_session<bool>(m_device, m_index, [](SimAudioSession& s) { return s.muted; });
    }
    PlatformResult<void> set_volume(float scalar) override {
        if (auto error = m_access.fault("audio.session_set_volume", m_pid)) return std::unexpected(*error);
        return m_access.with_session<void>(m_device, m_index, [&](SimAudioSession& s) -> PlatformResult<void> {
            // Stored exactly as given, with no clamping, so a test can read back the very value
            // the caller sent.
            s.volume = scalar;
            return {};
        });
    }
    PlatformResult<void> set_muted(bool muted) override {
        if (auto error = m_access.fault("audio.session_set_mute", m_pid)) return std::unexpected(*error);
        return m_access.with_session<void>(m_device, m_index, [&](SimAudioSession& s) -> PlatformResult<void> {
            s.muted = muted;
            return {};
        });
    }

private:
    Access m_access;
    std::string m_device;
    std::size_t m_index;
    std::string m_pid;
};

// One session of a device. Its properties are read from the shared list on each call, so changes
// to the scenario show up in a session object that already exists.
class SimSession : public AudioSession {
public:
    // The process id is kept twice: as a number to pass on to the volume control, and as text to
    // qualify faults.
    SimSession(SimAudio& audio, std::string device, std::size_t index, std::uint32_t pid)
        : m_audio(audio), m_access{audio}, m_device(std::move(device)), m_index(index), m_process_id(pid),
          m_pid(qualifier_of(pid)) {}

    PlatformResult<std::uint32_t> process_id() override {
        if (auto error = m_access.fault("audio.session_process_id", m_pid)) return std::unexpected(*error);
        // Answers with the id now in the list, not the one stored at construction.
        return m_access.with_session<std::uint32_t>(m_device, m_index,
                                                    [](SimAudioSession& s) { return s.process_id; });
    }
    PlatformResult<AudioSessionState> state() override {
        if (auto error = m_access.fault("audio.session_state", m_pid)) return std::unexpected(*error);
        return m_access.with_session<AudioSessionState>(m_device, m_index, [](SimAudioSession& s) {
            // The single active flag gives these two states. A session that is gone comes back as
            // an error from with_session instead.
            return s.active ? AudioSessionState::active : AudioSessionState::inactive;
        });
    }
    PlatformResult<std::string> display_name() override {
        if (auto error = m_access.fault("audio.session_display_name", m_pid)) return std::unexpected(*error);
        return m_access.with_session<std::string>(m_device, m_index,
                                                  [](SimAudioSession& s) { return s.display_name; });
    }
    PlatformResult<std::string> session_identifier() override {
        if (auto error = m_access.fault("audio.session_identifier", m_pid)) return std::unexpected(*error);
        return m_access.with_session<std::string>(
            m_device, m_index, [](SimAudioSession& s) -> PlatformResult<std::string> {
                // A session without an identifier fails the read instead of answering an empty
                // text, which lets a scenario exercise the caller's fallback.
                if (!s.identifier) {
                    return std::unexpected(PlatformError{0x80070490, "Element not found."});
                }
                return *s.identifier;
            });
    }
    PlatformResult<std::unique_ptr<AudioSessionVolume>> volume_control() override {
        if (auto error = m_access.fault("audio.session_volume_control", m_pid)) return std::unexpected(*error);
        // Created without looking the session up. If it has gone, the first read or write on the
        // control reports that.
        return std::make_unique<SimSessionVolume>(m_audio, m_device, m_index, m_process_id);
    }

private:
    SimAudio& m_audio;
    Access m_access;
    std::string m_device;
    std::size_t m_index;
    std::uint32_t m_process_id;
    std::string m_pid;
};

class SimSessionList : public AudioSessionList {
public:
    SimSessionList(SimAudio& audio, std::string device) : m_audio(audio), m_access{audio}, m_device(std::move(device)) {}

    PlatformResult<std::uint32_t> count() override {
        if (auto error = m_access.fault("audio.session_count")) return std::unexpected(*error);
        // Counts the sessions at this moment, so the number can differ between calls. A caller
        // looping up to an earlier count must expect session() to fail for an index that has since
        // gone.
        return m_access.with_device<std::uint32_t>(
            m_device, [](SimAudioDevice& d) { return static_cast<std::uint32_t>(d.sessions.size()); });
    }
    PlatformResult<std::unique_ptr<AudioSession>> session(std::uint32_t index) override {
        // The process id has to be read first because it qualifies the fault below. An index out
        // of range therefore gives the expired error even when an "audio.session" fault is set.
        auto pid = m_access.with_session<std::uint32_t>(m_device, index,
                                                        [](SimAudioSession& s) { return s.process_id; });
        if (!pid) return std::unexpected(pid.error());
        if (auto error = m_access.fault("audio.session", qualifier_of(*pid))) return std::unexpected(*error);
        // The lock was released after the lookup, so the new object relies on its own lookups from
        // here on.
        return std::make_unique<SimSession>(m_audio, m_device, index, *pid);
    }

private:
    SimAudio& m_audio;
    Access m_access;
    std::string m_device;
};

// Passes the device id on to the session list. It touches no device state, so a removed device is
// noticed when the list is used.
class SimSessionManager : public AudioSessionManager {
public:
    SimSessionManager(SimAudio& audio, std::string device) : m_audio(audio), m_device(std::move(device)) {}

    PlatformResult<std::unique_ptr<AudioSessionList>> sessions() override {
        if (auto error = Access{m_audio}.fault("audio.session_enumerator")) return std::unexpected(*error);
        return std::make_unique<SimSessionList>(m_audio, m_device);
    }

private:
    SimAudio& m_audio;
    std::string m_device;
};

// Master volume and mute of one device, read and written in the shared list. Faults are qualified
// by device id, so one device can fail while others work.
class SimEndpointVolume : public AudioEndpointVolume {
public:
    SimEndpointVolume(SimAudio& audio, std::string device) : m_access{audio}, m_device(std::move(device)) {}

    PlatformResult<float> master_scalar() override {
        if (auto error = m_access.fault("audio.get_master_volume", m_device)) return std::unexpected(*error);
        return m_access.with_device<float>(m_device, [](SimAudioDevice& d) { return d.volume; });
    }
    PlatformResult<void> set_master_scalar(float scalar) override {
        if (auto error = m_access.fault("audio.set_master_volume", m_device)) return std::unexpected(*error);
        return m_access.with_device<void>(m_device, [&](SimAudioDevice& d) -> PlatformResult<void> {
            // Kept unchanged, without a range check, like a session's volume.
            d.volume = scalar;
            return {};
        });
    }
    PlatformResult<bool> muted() override {
        if (auto error = m_access.fault("audio.get_mute", m_device)) return std::unexpected(*error);
        return m_access.with_device<bool>(m_device, [](SimAudioDevice& d) { return d.muted; });
    }
    PlatformResult<void> set_muted(bool muted) override {
        if (auto error = m_access.fault("audio.set_mute", m_device)) return std::unexpected(*error);
        return m_access.with_device<void>(m_device, [&](SimAudioDevice& d) -> PlatformResult<void> {
            d.muted = muted;
            return {};
        });
    }

private:
    Access m_access;
    std::string m_device;
};

class SimPropertyStore : public AudioPropertyStore {
public:
    SimPropertyStore(SimAudio& audio, std::string device) : m_access{audio}, m_device(std::move(device)) {}

    // An answer without a value is a success that means the device has no name. That is different
    // from an empty name and from a failed read, and device_from_json can produce both unnamed
    // forms.
    PlatformResult<std::optional<std::string>> friendly_name() override {
        if (auto error = m_access.fault("audio.friendly_name", m_device)) return std::unexpected(*error);
        return m_access.with_device<std::optional<std::string>>(m_device,
                                                                [](SimAudioDevice& d) { return d.friendly_name; });
    }

private:
    Access m_access;
    std::string m_device;
};

// A handle that knows a device by its id. The objects it opens get a copy of that id, so they
// don't depend on this handle staying alive.
class SimDevice : public AudioDevice {
public:
    SimDevice(SimAudio& audio, std::string id) : m_audio(audio), m_access{audio}, m_id(std::move(id)) {}

    PlatformResult<std::string> id() override {
        if (auto error = m_access.fault("audio.device_id", m_id)) return std::unexpected(*error);
        // Comes from the handle itself without a lookup, so it still answers after the device was
        // removed, when volume and name reads fail as unplugged.
        return m_id;
    }
    PlatformResult<std::unique_ptr<AudioPropertyStore>> open_property_store() override {
        if (auto error = m_access.fault("audio.open_property_store", m_id)) return std::unexpected(*error);
        // As with the other two openers below, success doesn't prove that the device still exists;
        // the first use of the result does.
        return std::make_unique<SimPropertyStore>(m_audio, m_id);
    }
    PlatformResult<std::unique_ptr<AudioEndpointVolume>> activate_endpoint_volume() override {
        if (auto error = m_access.fault("audio.activate_endpoint_volume", m_id)) return std::unexpected(*error);
        return std::make_unique<SimEndpointVolume>(m_audio, m_id);
    }
    PlatformResult<std::unique_ptr<AudioSessionManager>> activate_session_manager() override {
        if (auto error = m_access.fault("audio.activate_session_manager", m_id)) return std::unexpected(*error);
        return std::make_unique<SimSessionManager>(m_audio, m_id);
    }

private:
    SimAudio& m_audio;
    Access m_access;
    std::string m_id;
};

// A fixed list of ids taken when the enumerator was created. Its count and order stay stable while
// a caller walks it, even if devices are replaced; items that have gone fail when they are used.
class SimDeviceList : public AudioDeviceList {
public:
    SimDeviceList(SimAudio& audio, std::vector<std::string> ids) : m_audio(audio), m_ids(std::move(ids)) {}

    PlatformResult<std::uint32_t> count() override {
        if (auto error = Access{m_audio}.fault("audio.device_count")) return std::unexpected(*error);
        return static_cast<std::uint32_t>(m_ids.size());
    }
    PlatformResult<std::unique_ptr<AudioDevice>> item(std::uint32_t index) override {
        // Qualified by position, as in "audio.device_item:1" for the second device. The fault is
        // checked before the range, so it wins for an index past the end too.
        if (auto error = Access{m_audio}.fault("audio.device_item", std::to_string(index))) {
            return std::unexpected(*error);
        }
        if (index >= m_ids.size()) {
            return std::unexpected(PlatformError{0x80070057, "The parameter is incorrect."});
        }
        return std::make_unique<SimDevice>(m_audio, m_ids[index]);
    }

private:
    SimAudio& m_audio;
    std::vector<std::string> m_ids;
};

// Combines two views: the device ids are frozen at creation, while the default device is worked
// out anew on each request.
class SimEnumerator : public AudioDeviceEnumerator {
public:
    SimEnumerator(SimAudio& audio, std::function<std::optional<std::string>(AudioRole)> default_id,
                  std::vector<std::string> ids)
        : m_audio(audio), m_default_id(std::move(default_id)), m_ids(std::move(ids)) {}

    PlatformResult<std::unique_ptr<AudioDevice>> default_endpoint(AudioRole role) override {
        if (auto error = Access{m_audio}.fault("audio.default_endpoint")) return std::unexpected(*error);
        // Takes SimAudio's mutex inside, so it must not be called with that mutex held.
        auto id = m_default_id(role);
        if (!id) {
            return std::unexpected(PlatformError{0x80070490, "Element not found."});
        }
        // The id isn't compared with the device list. A default that names an unknown device still
        // gives an object, and its state reads then fail as unplugged.
        return std::make_unique<SimDevice>(m_audio, *id);
    }
    PlatformResult<std::unique_ptr<AudioDeviceList>> active_endpoints() override {
        if (auto error = Access{m_audio}.fault("audio.active_endpoints")) return std::unexpected(*error);
        // Hands over a copy of the ids, so the list stays usable after the enumerator is gone.
        return std::make_unique<SimDeviceList>(m_audio, m_ids);
    }

private:
    SimAudio& m_audio;
    std::function<std::optional<std::string>(AudioRole)> m_default_id;
    std::vector<std::string> m_ids;
};

// Fills in what a scenario leaves out: process 0, inactive, full volume and not muted.
SimAudioSession session_from_json(const Json& json) {
    SimAudioSession session;
    session.process_id = json.value("process_id", 0u);
    session.display_name = json.value("display_name", std::string{});
    // Anything but a string leaves the identifier at its default, so null can be written in a
    // scenario just like leaving it out.
    if (auto identifier = json.find("identifier"); identifier != json.end() && identifier->is_string()) {
        session.identifier = identifier->get<std::string>();
    }
    session.active = json.value("active", false);
    session.volume = json.value("volume", 1.0f);
    session.muted = json.value("muted", false);
    return session;
}

SimAudioDevice device_from_json(const Json& json) {
    SimAudioDevice device;
    device.id = json.value("id", std::string{});
    // Three cases: no "name" key gives an empty name, a string gives that name, and any other
    // value, such as null, leaves friendly_name at its default.
    if (auto name = json.find("name"); name == json.end()) {
        device.friendly_name = std::string{};
    } else if (name->is_string()) {
        device.friendly_name = name->get<std::string>();
    }
    // A device starts at half volume, whereas a session starts at full.
    device.volume = json.value("volume", 0.5f);
    device.muted = json.value("muted", false);
    // Sessions keep the order of the array, and that position is the index by which they are found
    // later.
    if (auto sessions = json.find("sessions"); sessions != json.end() && sessions->is_array()) {
        for (const auto& session : *sessions) {
            device.sessions.push_back(session_from_json(session));
        }
    }
    return device;
}

}  // namespace

// Starts with one device, so the simulation is usable without a scenario. No lock is needed, as no
// other thread can know the object yet.
SimAudio::SimAudio(SimFaults& faults) : m_faults(faults) {
    SimAudioDevice speakers;
    speakers.id = "{0.0.0.00000000}.{sim-speakers}";
    speakers.friendly_name = "Speakers (Sim Audio)";
    m_devices.push_back(std::move(speakers));
}

PlatformResult<std::unique_ptr<AudioDeviceEnumerator>> SimAudio::create_enumerator() {
    if (auto error = m_faults.check("audio.create_enumerator")) return std::unexpected(*error);
    std::vector<std::string> ids;
    {
        // Copies just the ids, within a scope that frees the mutex before the enumerator is built.
        std::lock_guard lock(m_mutex);
        for (const auto& device : m_devices) {
            ids.push_back(device.id);
        }
    }
    // Runs later, on each default_endpoint call, which is why it takes the lock itself and sees
    // devices and defaults as they are then. It captures this, so SimAudio must outlive the
    // enumerator.
    auto default_id = [this](AudioRole role) -> std::optional<std::string> {
        std::lock_guard lock(m_mutex);
        const auto& chosen = role == AudioRole::console ? m_default_console : m_default_multimedia;
        // A default has three states. With devices A and B, an unset default gives A, the first;
        // one set to "B" gives B; one set to an empty id means there is no default device, even
        // though devices exist.
        if (chosen) {
            if (chosen->empty()) return std::nullopt;
            return *chosen;
        }
        if (m_devices.empty()) return std::nullopt;
        return m_devices.front().id;
    };
    return std::make_unique<SimEnumerator>(*this, std::move(default_id), std::move(ids));
}

// Replaces the whole list at once. Handles given out earlier find the new entry with their id on
// the next call, or fail if there is none. The chosen defaults are not touched.
void SimAudio::set_devices(std::vector<SimAudioDevice> devices) {
    std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

// Roles other than console share the multimedia default. An empty id switches the default off; it
// doesn't bring back the choice of the first device.
void SimAudio::set_default_device(AudioRole role, std::string id) {
    std::lock_guard lock(m_mutex);
    (role == AudioRole::console ? m_default_console : m_default_multimedia) = std::move(id);
}

// Returns a copy made under the lock, so the caller can inspect it while other threads change the
// original.
std::optional<SimAudioDevice> SimAudio::device(std::string_view id) const {
    std::lock_guard lock(m_mutex);
    for (const auto& device : m_devices) {
        if (device.id == id) return device;
    }
    return std::nullopt;
}

void SimAudio::load(const Json& section) {
    if (!section.is_object()) return;
    // Without a "devices" array the present devices stay, while an empty array removes them all.
    if (auto devices = section.find("devices"); devices != section.end() && devices->is_array()) {
        std::vector<SimAudioDevice> loaded;
        for (const auto& device : *devices) {
            loaded.push_back(device_from_json(device));
        }
        // The list is fully built before it is swapped in, so other threads see the old devices or
        // the new ones, not a part of them.
        set_devices(std::move(loaded));
    }
    for (auto [key, role] : {std::pair{"default_console", AudioRole::console},
                             std::pair{"default_multimedia", AudioRole::multimedia}}) {
        // A missing key keeps the current default. A value that isn't a string, such as null,
        // becomes an empty id and so means no default device for that role.
        if (auto id = section.find(key); id != section.end()) {
            set_default_device(role, id->is_string() ? id->get<std::string>() : std::string{});
        }
    }
}

}  // namespace torvel::sim
