#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "platform/audio_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

struct SimAudioSession {
    std::uint32_t process_id = 0;
    std::string display_name;
    // Absent: the identifier cannot be read.
    std::optional<std::string> identifier;
    bool active = false;
    float volume = 1.0f;
    bool muted = false;
};

struct SimAudioDevice {
    std::string id;
    // Absent: the name property exists but does not convert to text.
    std::optional<std::string> friendly_name;
    float volume = 0.5f;
    bool muted = false;
    std::vector<SimAudioSession> sessions;
};

// Output devices with their master volume and application sessions, in
// memory. Fault steps (each may also be scripted for one device or session
// only by appending ":" and the device id, the device index for
// audio.device_item, or the session's process id):
// audio.create_enumerator, audio.default_endpoint, audio.active_endpoints,
// audio.device_count, audio.device_item, audio.device_id,
// audio.open_property_store, audio.friendly_name,
// audio.activate_endpoint_volume, audio.get_master_volume,
// audio.set_master_volume, audio.get_mute, audio.set_mute,
// audio.activate_session_manager, audio.session_enumerator,
// audio.session_count, audio.session, audio.session_process_id,
// audio.session_state, audio.session_display_name, audio.session_identifier,
// audio.session_volume_control, audio.session_get_volume,
// audio.session_get_mute, audio.session_set_volume, audio.session_set_mute.
class SimAudio : public AudioPort {
public:
    explicit SimAudio(SimFaults& faults);

    PlatformResult<std::unique_ptr<AudioDeviceEnumerator>> create_enumerator() override;

    // Scripting. The defaults for both roles fall back to the first device
    // when not set; an empty id means there is no default device.
    void set_devices(std::vector<SimAudioDevice> devices);
    void set_default_device(AudioRole role, std::string id);
    // Reading back; a copy of the device, absent when there is none of that id.
    [[nodiscard]] std::optional<SimAudioDevice> device(std::string_view id) const;

    // The scenario's "audio" section (see docs/sim-scenario.md).
    void load(const Json& section);

    // Used by the objects handed out by the enumerator.
    struct Access;

private:
    friend struct Access;
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::vector<SimAudioDevice> m_devices;
    std::optional<std::string> m_default_console;
    std::optional<std::string> m_default_multimedia;
};

}  // namespace torvel::sim
