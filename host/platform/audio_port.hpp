#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform_error.hpp"

namespace torvel {

// The audio facility, shaped as a walk over endpoint objects: an enumerator
// opened per command hands out devices, a device hands out its volume
// controls, its property store and its session manager. Every object is
// released when its owner drops it, so nothing outlives the command that
// opened it. Each method is one step that can fail on its own.

enum class AudioRole { console, multimedia };

enum class AudioSessionState { inactive, active, expired };

// One application session's own volume and mute.
class AudioSessionVolume {
public:
    virtual ~AudioSessionVolume() = default;
    [[nodiscard]] virtual PlatformResult<float> volume() = 0;
    [[nodiscard]] virtual PlatformResult<bool> muted() = 0;
    [[nodiscard]] virtual PlatformResult<void> set_volume(float scalar) = 0;
    [[nodiscard]] virtual PlatformResult<void> set_muted(bool muted) = 0;
};

class AudioSession {
public:
    virtual ~AudioSession() = default;
    [[nodiscard]] virtual PlatformResult<std::uint32_t> process_id() = 0;
    [[nodiscard]] virtual PlatformResult<AudioSessionState> state() = 0;
    // The name the application gave its session; may be empty.
    [[nodiscard]] virtual PlatformResult<std::string> display_name() = 0;
    // An identifier that names the executable behind the session.
    [[nodiscard]] virtual PlatformResult<std::string> session_identifier() = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioSessionVolume>> volume_control() = 0;
};

class AudioSessionList {
public:
    virtual ~AudioSessionList() = default;
    [[nodiscard]] virtual PlatformResult<std::uint32_t> count() = 0;
    // Fails when the session at `index` cannot be reached or examined.
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioSession>> session(std::uint32_t index) = 0;
};

class AudioSessionManager {
public:
    virtual ~AudioSessionManager() = default;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioSessionList>> sessions() = 0;
};

// The master volume of one output device.
class AudioEndpointVolume {
public:
    virtual ~AudioEndpointVolume() = default;
    // 0.0 to 1.0.
    [[nodiscard]] virtual PlatformResult<float> master_scalar() = 0;
    [[nodiscard]] virtual PlatformResult<void> set_master_scalar(float scalar) = 0;
    [[nodiscard]] virtual PlatformResult<bool> muted() = 0;
    [[nodiscard]] virtual PlatformResult<void> set_muted(bool muted) = 0;
};

class AudioPropertyStore {
public:
    virtual ~AudioPropertyStore() = default;
    // The friendly-name property: fails when it cannot be read; empty optional
    // when it was read but does not convert to text.
    [[nodiscard]] virtual PlatformResult<std::optional<std::string>> friendly_name() = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual PlatformResult<std::string> id() = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioPropertyStore>> open_property_store() = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioEndpointVolume>> activate_endpoint_volume() = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioSessionManager>> activate_session_manager() = 0;
};

// The active output devices, in the system's enumeration order.
class AudioDeviceList {
public:
    virtual ~AudioDeviceList() = default;
    [[nodiscard]] virtual PlatformResult<std::uint32_t> count() = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioDevice>> item(std::uint32_t index) = 0;
};

class AudioDeviceEnumerator {
public:
    virtual ~AudioDeviceEnumerator() = default;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioDevice>> default_endpoint(AudioRole role) = 0;
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioDeviceList>> active_endpoints() = 0;
};

class AudioPort {
public:
    virtual ~AudioPort() = default;
    // Opens the facility for one command (a connection, a COM enumerator).
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<AudioDeviceEnumerator>> create_enumerator() = 0;
};

}  // namespace torvel
