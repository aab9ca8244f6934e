#include "system/capabilities_service.hpp"

#include "platform/audio_port.hpp"
#include "platform/media_port.hpp"
#include "platform/notification_port.hpp"
#include "platform/platform.hpp"
#include "platform/power_port.hpp"
#include "system/brightness_service.hpp"
#include "system/port_steps.hpp"

namespace torvel::system {
namespace {

// Output devices can be listed when the enumerator opens and enumerates.
bool audio_devices_answer(AudioPort* port) {
    if (port == nullptr) return false;
    auto enumerator = require_object(port->create_enumerator());
    if (!enumerator) return false;
    auto devices = require_object((*enumerator)->active_endpoints());
    return devices && (*devices)->count().has_value();
}

// Sessions can be listed when the default device's session manager answers.
bool sessions_answer(AudioPort* port) {
    if (port == nullptr) return false;
    auto enumerator = require_object(port->create_enumerator());
    if (!enumerator) return false;
    auto device = require_object((*enumerator)->default_endpoint(AudioRole::console));
    if (!device) return false;
    auto manager = require_object((*device)->activate_session_manager());
    if (!manager) return false;
    auto sessions = require_object((*manager)->sessions());
    return sessions && (*sessions)->count().has_value();
}

bool power_answers(PowerPort* port) {
    return port != nullptr && port->system_power_status().has_value();
}

// The media facility answers when a request for the session manager can be
// started and has not already failed; the capability check runs on the main
// thread, so it does not wait for the request to finish.
bool media_answers(MediaPort* port) {
    if (port == nullptr) return false;
    auto request = port->request_session_manager();
    if (!request || !*request) return false;
    auto status = (*request)->status();
    return status && *status != OperationStatus::error && *status != OperationStatus::canceled;
}

bool notifications_answer(NotificationPort* port) {
    if (port == nullptr) return false;
    auto listener = port->current_listener();
    return listener && *listener != nullptr;
}

}  // namespace

PlatformCapabilities get_platform_capabilities(const Platform& platform) {
    PlatformCapabilities capabilities;
    capabilities.platform = platform.name;
    capabilities.media_session = media_answers(platform.media.get());
    capabilities.media_controls = capabilities.media_session;
    capabilities.notifications = notifications_answer(platform.notifications.get());
    capabilities.audio_devices = audio_devices_answer(platform.audio.get());
    capabilities.per_app_mixer = sessions_answer(platform.audio.get());
    capabilities.battery = power_answers(platform.power.get());
    capabilities.brightness = get_system_brightness(platform.brightness.get()).is_supported;
    return capabilities;
}

}  // namespace torvel::system
