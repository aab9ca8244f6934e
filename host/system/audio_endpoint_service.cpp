/*
 * Carries out the master volume, mute and output device commands on top of the audio port. Each
 * public function opens its own chain of objects from an enumerator down, keeps nothing between
 * calls, and stops at the first required step that fails, answering with that step's prefix and
 * the platform error. Volume and mute use the default endpoint of the console role, while the
 * device list and the default device use the multimedia role, so the two groups can concern
 * different devices. Listing tolerates one kind of failure: a device whose name cannot be read
 * gets a numbered name.
 */
#include "system/audio_endpoint_service.hpp"

#include <memory>
#include <string>

#include "platform/audio_port.hpp"
#include "system/level_rounding.hpp"
#include "system/port_steps.hpp"
#include "core/unicode_text.hpp"

namespace torvel::system {
namespace {

constexpr std::uint32_t kMaxVolumeLevel = 100;
constexpr std::size_t kIdSuffixLength = 8;

// Volume, mute and listing commands all start here, so a null port reports the same prefix as an
// enumerator that could not be created, with the missing facility as the reason.
ServiceResult<std::unique_ptr<AudioDeviceEnumerator>> open_enumerator(AudioPort* port) {
    if (port == nullptr) {
        return std::unexpected(failure_text("Failed to create device enumerator", missing_facility("audio")));
    }
    auto enumerator = require_object(port->create_enumerator());
    if (!enumerator) {
        return std::unexpected(failure_text("Failed to create device enumerator", enumerator.error()));
    }
    // The explicit move is needed: the pointer sits inside the result object, so a plain return
    // would try to copy a unique_ptr.
    return std::move(*enumerator);
}

// The opening steps of the three volume commands: the default endpoint for
// the console role and its volume controls.
ServiceResult<std::unique_ptr<AudioEndpointVolume>> open_master_volume(AudioPort* port) {
    auto enumerator = open_enumerator(port);
    if (!enumerator) {
        return std::unexpected(enumerator.error());
    }
    auto device = require_object((*enumerator)->default_endpoint(AudioRole::console));
    if (!device) {
        return std::unexpected(failure_text("Failed to get audio endpoint", device.error()));
    }
    auto volume = require_object((*device)->activate_endpoint_volume());
    if (!volume) {
        return std::unexpected(failure_text("Failed to get volume interface", volume.error()));
    }
    // Only the volume controls leave this function. The device and enumerator are released on
    // return, so the controls have to stay usable without them.
    return std::move(*volume);
}

ServiceResult<std::string> device_id(AudioDevice& device) {
    auto id = device.id();
    if (!id) {
        return std::unexpected(failure_text("Failed to get device ID", id.error()));
    }
    return std::move(*id);
}

// The device's friendly name; when the property is empty or not text, a name
// made from the end of its id.
ServiceResult<std::string> device_name(AudioDevice& device) {
    auto store = require_object(device.open_property_store());
    if (!store) {
        return std::unexpected(failure_text("Failed to open property store", store.error()));
    }
    auto value = (*store)->friendly_name();
    if (!value) {
        return std::unexpected(failure_text("Failed to get device name property", value.error()));
    }
    // A missing value and an empty string both fall through to the id. A failed read has already
    // returned above, which lets callers tell an unnamed device from an unreadable one.
    if (value->has_value() && !(*value)->empty()) {
        return std::move(**value);
    }
    auto id = device_id(device);
    if (!id) {
        return std::unexpected(id.error());
    }
    // An id ending in "3333cccc-empty}" gives "Audio Device c-empty}"; an id shorter than the
    // suffix, such as "short", is used whole.
    return "Audio Device " + std::string(last_chars(*id, kIdSuffixLength));
}

}  // namespace

ServiceResult<VolumeState> get_system_volume(AudioPort* port) {
    auto volume = open_master_volume(port);
    if (!volume) {
        return std::unexpected(volume.error());
    }
    auto scalar = (*volume)->master_scalar();
    if (!scalar) {
        return std::unexpected(failure_text("Failed to get volume level", scalar.error()));
    }
    auto muted = (*volume)->muted();
    if (!muted) {
        return std::unexpected(failure_text("Failed to get mute state", muted.error()));
    }
    return VolumeState{percent_from_scalar(*scalar), *muted};
}

ServiceResult<void> set_system_volume(AudioPort* port, std::uint32_t level) {
    // The level is unsigned, so only the upper bound needs a test. It comes before any port call,
    // so a refused level leaves the device untouched.
    if (level > kMaxVolumeLevel) {
        return std::unexpected(std::string("Volume level must be 0-100"));
    }
    auto volume = open_master_volume(port);
    if (!volume) {
        return std::unexpected(volume.error());
    }
    // Dividing as floats turns 40 into 0.4; integer division would give 0 for every level below
    // 100.
    const float scalar = static_cast<float>(level) / 100.0f;
    if (auto set = (*volume)->set_master_scalar(scalar); !set) {
        return std::unexpected(failure_text("Failed to set volume", set.error()));
    }
    return {};
}

ServiceResult<bool> toggle_mute(AudioPort* port) {
    auto volume = open_master_volume(port);
    if (!volume) {
        return std::unexpected(volume.error());
    }
    auto muted = (*volume)->muted();
    if (!muted) {
        return std::unexpected(failure_text("Failed to get mute state", muted.error()));
    }
    // The answer is the state that was requested from the value just read; it is not read back
    // after the write.
    const bool next = !*muted;
    if (auto set = (*volume)->set_muted(next); !set) {
        return std::unexpected(failure_text("Failed to toggle mute", set.error()));
    }
    return next;
}

ServiceResult<std::vector<AudioDeviceRecord>> list_audio_devices(AudioPort* port) {
    auto enumerator = open_enumerator(port);
    if (!enumerator) {
        return std::unexpected(enumerator.error());
    }
    // The inner scope releases the default device before the enumeration starts; only its id is
    // kept, to mark the matching record. With no default device the whole command fails instead of
    // answering with an empty list.
    std::string default_id;
    {
        auto device = require_object((*enumerator)->default_endpoint(AudioRole::multimedia));
        if (!device) {
            return std::unexpected(failure_text("Failed to get default device", device.error()));
        }
        auto id = device_id(**device);
        if (!id) {
            return std::unexpected(id.error());
        }
        default_id = std::move(*id);
    }
    auto devices = require_object((*enumerator)->active_endpoints());
    if (!devices) {
        return std::unexpected(failure_text("Failed to enumerate devices", devices.error()));
    }
    auto count = (*devices)->count();
    if (!count) {
        return std::unexpected(failure_text("Failed to get device count", count.error()));
    }
    std::vector<AudioDeviceRecord> records;
    records.reserve(*count);
    for (std::uint32_t index = 0; index < *count; ++index) {
        auto device = require_object((*devices)->item(index));
        if (!device) {
            return std::unexpected(failure_text("Failed to get device " + std::to_string(index), device.error()));
        }
        // An unreadable id fails the whole list, because the record and the default mark both
        // depend on it.
        auto id = device_id(**device);
        if (!id) {
            return std::unexpected(id.error());
        }
        auto name = device_name(**device);
        AudioDeviceRecord record;
        // The fallback number counts from 1, so index 4 becomes "Audio Device 5", whereas the
        // error text above uses the index counted from 0.
        record.name = name ? std::move(*name) : "Audio Device " + std::to_string(index + 1);
        // The comparison must come before the next line moves the id away.
        record.is_default = *id == default_id;
        record.id = std::move(*id);
        records.push_back(std::move(record));
    }
    return records;
}

ServiceResult<AudioDeviceRecord> get_default_audio_device(AudioPort* port) {
    auto enumerator = open_enumerator(port);
    if (!enumerator) {
        return std::unexpected(enumerator.error());
    }
    auto device = require_object((*enumerator)->default_endpoint(AudioRole::multimedia));
    if (!device) {
        return std::unexpected(failure_text("Failed to get default device", device.error()));
    }
    auto id = device_id(**device);
    if (!id) {
        return std::unexpected(id.error());
    }
    auto name = device_name(**device);
    // Unlike in the list, an unreadable name is an error here.
    if (!name) {
        return std::unexpected(name.error());
    }
    return AudioDeviceRecord{std::move(*id), std::move(*name), true};
}

}  // namespace torvel::system
