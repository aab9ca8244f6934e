/*
 * Lists the audio sessions on the default console output device and changes the volume or mute
 * state of one of them, chosen by process id. Each command opens a fresh SessionWalk, and a
 * failure there ends the command with the prefix of the failing step. After that, for_each_session
 * hands the readable sessions to a visitor: listing visits them all and builds records, while the
 * two setters stop at the first match and apply a small callback to its volume controls. Nothing
 * is kept between commands.
 */
#include "system/audio_session_service.hpp"

#include <functional>
#include <memory>
#include <string>

#include "platform/audio_port.hpp"
#include "system/port_steps.hpp"
#include "system/session_app_name.hpp"

namespace torvel::system {
namespace {

// The objects every mixer command opens, held together so that they are
// released in reverse order when the command ends.
struct SessionWalk {
    std::unique_ptr<AudioDeviceEnumerator> enumerator;
    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<AudioSessionManager> manager;
    std::unique_ptr<AudioSessionList> sessions;
    // Read once when the walk opens, so sessions beyond that number are not visited during this
    // walk.
    std::uint32_t count = 0;
};

// Each object is obtained from the one before it and stored in the walk before the next step. On
// an early failure the partly filled walk releases whatever it already holds.
ServiceResult<SessionWalk> open_session_walk(AudioPort* port) {
    SessionWalk walk;
    if (port == nullptr) {
        return std::unexpected(failure_text("Failed to create device enumerator", missing_facility("audio")));
    }
    auto enumerator = require_object(port->create_enumerator());
    if (!enumerator) {
        return std::unexpected(failure_text("Failed to create device enumerator", enumerator.error()));
    }
    walk.enumerator = std::move(*enumerator);
    auto device = require_object(walk.enumerator->default_endpoint(AudioRole::console));
    if (!device) {
        return std::unexpected(failure_text("Failed to get default audio endpoint", device.error()));
    }
    walk.device = std::move(*device);
    auto manager = require_object(walk.device->activate_session_manager());
    if (!manager) {
        return std::unexpected(failure_text("Failed to get session manager", manager.error()));
    }
    walk.manager = std::move(*manager);
    auto sessions = require_object(walk.manager->sessions());
    if (!sessions) {
        return std::unexpected(failure_text("Failed to get session enumerator", sessions.error()));
    }
    walk.sessions = std::move(*sessions);
    auto count = walk.sessions->count();
    if (!count) {
        return std::unexpected(failure_text("Failed to get session count", count.error()));
    }
    walk.count = *count;
    return walk;
}

enum class WalkStep { next, stop };

// Visits every session whose process id can be read; sessions that cannot be
// reached or examined are skipped without a word.
void for_each_session(
    SessionWalk& walk,
    const std::function<WalkStep(std::unique_ptr<AudioSession>& session, std::uint32_t process_id)>& visit) {
    for (std::uint32_t index = 0; index < walk.count; ++index) {
        auto session = require_object(walk.sessions->session(index));
        if (!session) {
            continue;
        }
        auto process_id = (*session)->process_id();
        if (!process_id) {
            continue;
        }
        // The session may be empty after this call, so it must not be used again here.
        if (visit(*session, *process_id) == WalkStep::stop) {
            return;
        }
    }
}

// Finds the first session of `process_id` and hands its volume controls to
// `change`, whose failure text prefix the caller gives.
ServiceResult<void> change_first_session(AudioPort* port, std::uint32_t process_id,
                                         const std::function<PlatformResult<void>(AudioSessionVolume&)>& change,
                                         std::string_view failure_prefix) {
    auto walk = open_session_walk(port);
    if (!walk) {
        return std::unexpected(walk.error());
    }
    // Declared after the walk, so the session is released before the list and manager it came
    // from.
    std::unique_ptr<AudioSession> found;
    for_each_session(*walk, [&](std::unique_ptr<AudioSession>& session, std::uint32_t id) {
        if (id != process_id) {
            return WalkStep::next;
        }
        // Without the move the session would be destroyed as the walk stops, before its volume
        // controls are requested.
        found = std::move(session);
        return WalkStep::stop;
    });
    // Also reached when the process has a session whose id could not be read, since the walk skips
    // it. No platform call failed at this point, so the text carries no error code.
    if (!found) {
        return std::unexpected("Session not found for process ID " + std::to_string(process_id));
    }
    auto volume = require_object(found->volume_control());
    if (!volume) {
        return std::unexpected(failure_text("Failed to get volume interface", volume.error()));
    }
    // The callback makes the one port call that differs between setting the volume and setting the
    // mute state.
    if (auto changed = change(**volume); !changed) {
        return std::unexpected(failure_text(failure_prefix, changed.error()));
    }
    return {};
}

}  // namespace

ServiceResult<std::vector<AudioSessionRecord>> list_audio_sessions(AudioPort* port) {
    auto walk = open_session_walk(port);
    if (!walk) {
        return std::unexpected(walk.error());
    }
    std::vector<AudioSessionRecord> records;
    // This visitor never stops the walk: a session it leaves out does not keep later ones from
    // being listed.
    for_each_session(*walk, [&](std::unique_ptr<AudioSession>& entry, std::uint32_t process_id) {
        AudioSession& session = *entry;
        // Process 0 is the system sounds session, which the mixer never shows.
        if (process_id == 0) {
            return WalkStep::next;
        }
        AudioSessionRecord record;
        auto state = session.state();
        // A state that cannot be read counts as inactive and does not drop the session.
        record.is_active = state && *state == AudioSessionState::active;
        record.app_name = session_app_name(session, process_id);
        auto volume = require_object(session.volume_control());
        // A session without volume controls is left out, as the mixer would have nothing to
        // adjust.
        if (!volume) {
            return WalkStep::next;
        }
        // If only the reading fails, the session is still listed, shown at full volume and not
        // muted.
        record.volume = (*volume)->volume().value_or(1.0f);
        record.is_muted = (*volume)->muted().value_or(false);
        // The id is the process id in decimal, so two sessions of process 4321 both carry "4321".
        // It does not tell them apart, and the setters act on the first one met.
        record.session_id = std::to_string(process_id);
        record.process_id = process_id;
        records.push_back(std::move(record));
        return WalkStep::next;
    });
    return records;
}

// The level is a fraction with both ends allowed, not the 0-100 scale of the master volume. It is
// checked before the port is used, so a bad level is reported even when the port is null.
ServiceResult<void> set_session_volume(AudioPort* port, std::uint32_t process_id, float level) {
    // Written so that a NaN level is refused as well.
    if (!(level >= 0.0f && level <= 1.0f)) {
        return std::unexpected(std::string("Volume level must be 0.0 to 1.0"));
    }
    return change_first_session(
        port, process_id, [level](AudioSessionVolume& volume) { return volume.set_volume(level); },
        "Failed to set volume");
}

// Sets the given state outright without reading the current one, so repeating a call requests the
// same state again.
ServiceResult<void> set_session_mute(AudioPort* port, std::uint32_t process_id, bool muted) {
    return change_first_session(
        port, process_id, [muted](AudioSessionVolume& volume) { return volume.set_muted(muted); },
        "Failed to set mute");
}

}  // namespace torvel::system
