/*
 * Reaches Core Audio through a chain of small wrappers: the port creates an enumerator, the
 * enumerator hands out playback devices, and a device opens its property store, master volume or
 * session manager. Each wrapper class owns one COM interface and reads through it on every call,
 * so no value is cached here. A failed HRESULT becomes a failed result, while a call that succeeds
 * without delivering an interface becomes a successful result holding a null pointer, so callers
 * have to test both. The chain has to start at the port, because that is where the calling thread
 * joins COM.
 */
#include "platform/windows/audio_core_audio.hpp"

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <propvarutil.h>
// The property keys are defined (not only declared) in this file.
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>

#include "platform/windows/audio_sessions.hpp"
#include "platform/windows/com_object.hpp"
#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// The unique_ptr passes ownership to the caller. A wrapper does not point back to the one that
// made it, so a device may outlive its enumerator or list.
template <typename T>
using Result = PlatformResult<std::unique_ptr<T>>;

// Levels are on the normalized scale from 0.0 to 1.0, not in decibels: 35 percent is 0.35. The
// range is not checked here; a value outside it is left for the system to refuse.
class EndpointVolume : public AudioEndpointVolume {
public:
    explicit EndpointVolume(ComRef<IAudioEndpointVolume> volume) : m_volume(std::move(volume)) {}

    PlatformResult<float> master_scalar() override {
        float scalar = 0.0f;
        if (const HRESULT hr = m_volume->GetMasterVolumeLevelScalar(&scalar); FAILED(hr)) return hresult_failure<float>(hr);
        return scalar;
    }
    PlatformResult<void> set_master_scalar(float scalar) override {
        // The null event context means that volume-change notifications carry no mark by which a
        // listener could tell who made the change.
        if (const HRESULT hr = m_volume->SetMasterVolumeLevelScalar(scalar, nullptr); FAILED(hr)) return hresult_failure(hr);
        return {};
    }
    PlatformResult<bool> muted() override {
        BOOL muted = FALSE;
        if (const HRESULT hr = m_volume->GetMute(&muted); FAILED(hr)) return hresult_failure<bool>(hr);
        // BOOL is an integer type, so anything other than FALSE counts as muted.
        return muted != FALSE;
    }
    PlatformResult<void> set_muted(bool muted) override {
        if (const HRESULT hr = m_volume->SetMute(muted ? TRUE : FALSE, nullptr); FAILED(hr)) return hresult_failure(hr);
        return {};
    }

private:
    ComRef<IAudioEndpointVolume> m_volume;
};

// A property value that is cleared whatever happens to it.
struct PropertyValue {
    PROPVARIANT value;
    // The variant has to be initialised before GetValue fills it, and even a value that was never
    // filled can then be cleared by the destructor.
    PropertyValue() { PropVariantInit(&value); }
    // A copy would share the string the variant points to, and both destructors would free it.
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    ~PropertyValue() { PropVariantClear(&value); }
};

class PropertyStore : public AudioPropertyStore {
public:
    explicit PropertyStore(ComRef<IPropertyStore> store) : m_store(std::move(store)) {}

    PlatformResult<std::optional<std::string>> friendly_name() override {
        PropertyValue name;
        if (const HRESULT hr = m_store->GetValue(PKEY_Device_FriendlyName, &name.value); FAILED(hr)) {
            return hresult_failure<std::optional<std::string>>(hr);
        }
        CoTaskString text;
        // A value that cannot be turned into text is not reported as an error: the result succeeds
        // but holds no name, which keeps it apart from the failed property read above.
        if (FAILED(PropVariantToStringAlloc(name.value, text.put()))) return std::optional<std::string>{};
        return std::optional<std::string>(text.utf8());
    }

private:
    ComRef<IPropertyStore> m_store;
};

class Device : public AudioDevice {
public:
    explicit Device(ComRef<IMMDevice> device) : m_device(std::move(device)) {}

    PlatformResult<std::string> id() override {
        CoTaskString id;
        if (const HRESULT hr = m_device->GetId(id.put()); FAILED(hr)) return hresult_failure<std::string>(hr);
        return id.utf8();
    }
    Result<AudioPropertyStore> open_property_store() override {
        ComRef<IPropertyStore> store;
        // Reading the name needs no write access to the store.
        if (const HRESULT hr = m_device->OpenPropertyStore(STGM_READ, store.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioPropertyStore>>(hr);
        }
        if (!store) return std::unique_ptr<AudioPropertyStore>{};
        return std::make_unique<PropertyStore>(std::move(store));
    }
    Result<AudioEndpointVolume> activate_endpoint_volume() override {
        ComRef<IAudioEndpointVolume> volume;
        // Activate delivers an untyped pointer, so the interface id here must match the type of
        // the ComRef; the compiler cannot notice a mismatch.
        if (const HRESULT hr = m_device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr, volume.put_void());
            FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioEndpointVolume>>(hr);
        }
        if (!volume) return std::unique_ptr<AudioEndpointVolume>{};
        return std::make_unique<EndpointVolume>(std::move(volume));
    }
    Result<AudioSessionManager> activate_session_manager() override {
        ComRef<IAudioSessionManager2> manager;
        if (const HRESULT hr = m_device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr, manager.put_void());
            FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioSessionManager>>(hr);
        }
        if (!manager) return std::unique_ptr<AudioSessionManager>{};
        // The session side has its own wrappers; the reference moves into them and is no longer
        // held here.
        return wrap_session_manager(std::move(manager));
    }

private:
    ComRef<IMMDevice> m_device;
};

// Indexes run from 0 to count() - 1. With three devices item(2) is the last one, and item(3) comes
// back as a failure from the system.
class DeviceList : public AudioDeviceList {
public:
    explicit DeviceList(ComRef<IMMDeviceCollection> devices) : m_devices(std::move(devices)) {}

    PlatformResult<std::uint32_t> count() override {
        UINT count = 0;
        if (const HRESULT hr = m_devices->GetCount(&count); FAILED(hr)) return hresult_failure<std::uint32_t>(hr);
        return static_cast<std::uint32_t>(count);
    }
    Result<AudioDevice> item(std::uint32_t index) override {
        ComRef<IMMDevice> device;
        if (const HRESULT hr = m_devices->Item(index, device.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioDevice>>(hr);
        }
        if (!device) return std::unique_ptr<AudioDevice>{};
        return std::make_unique<Device>(std::move(device));
    }

private:
    ComRef<IMMDeviceCollection> m_devices;
};

class DeviceEnumerator : public AudioDeviceEnumerator {
public:
    explicit DeviceEnumerator(ComRef<IMMDeviceEnumerator> enumerator) : m_enumerator(std::move(enumerator)) {}

    Result<AudioDevice> default_endpoint(AudioRole role) override {
        ComRef<IMMDevice> device;
        // Any role other than console is asked for as multimedia, so a value added to AudioRole
        // needs its own case here.
        const ERole system_role = role == AudioRole::console ? eConsole : eMultimedia;
        // When there is no playback device at all, the system answers with an error code, so that
        // case arrives as a failure and not as a null device.
        if (const HRESULT hr = m_enumerator->GetDefaultAudioEndpoint(eRender, system_role, device.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioDevice>>(hr);
        }
        if (!device) return std::unique_ptr<AudioDevice>{};
        return std::make_unique<Device>(std::move(device));
    }
    Result<AudioDeviceList> active_endpoints() override {
        ComRef<IMMDeviceCollection> devices;
        // Disabled and unplugged devices are left out, as are recording devices. Having no active
        // output is a success with a count of 0.
        if (const HRESULT hr = m_enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, devices.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioDeviceList>>(hr);
        }
        if (!devices) return std::unique_ptr<AudioDeviceList>{};
        return std::make_unique<DeviceList>(std::move(devices));
    }

private:
    ComRef<IMMDeviceEnumerator> m_enumerator;
};

class CoreAudioPort : public AudioPort {
public:
    Result<AudioDeviceEnumerator> create_enumerator() override {
        // CoCreateInstance fails on a thread that has not joined COM, so this comes first.
        join_multithreaded_apartment();
        ComRef<IMMDeviceEnumerator> enumerator;
        if (const HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                                __uuidof(IMMDeviceEnumerator), enumerator.put_void());
            FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioDeviceEnumerator>>(hr);
        }
        if (!enumerator) return std::unique_ptr<AudioDeviceEnumerator>{};
        return std::make_unique<DeviceEnumerator>(std::move(enumerator));
    }
};

}  // namespace

// The port has no state of its own, so sharing one instance shares nothing but the way in.
std::shared_ptr<AudioPort> make_windows_audio_port() { return std::make_shared<CoreAudioPort>(); }

}  // namespace torvel::windows_platform
