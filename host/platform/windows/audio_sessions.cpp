/*
 * Wraps the per-application part of Core Audio. Control runs downwards from wrap_session_manager:
 * the manager yields a list, the list yields sessions by index, and a session yields its own
 * volume control. Each wrapper keeps its own COM reference, so a session stays usable after the
 * list it came from is gone. Failed HRESULTs become failed results, and an interface that is
 * missing despite a success code becomes a null pointer in a successful result.
 */
#include "platform/windows/audio_sessions.hpp"

#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// This level applies to one session and works beneath the endpoint's master volume: 1.0 means as
// loud as the master allows, not full output.
class SimpleVolume : public AudioSessionVolume {
public:
    explicit SimpleVolume(ComRef<ISimpleAudioVolume> volume) : m_volume(std::move(volume)) {}

    PlatformResult<float> volume() override {
        float scalar = 0.0f;
        // Despite its name, GetMasterVolume reads the level of this session and not that of the
        // device.
        if (const HRESULT hr = m_volume->GetMasterVolume(&scalar); FAILED(hr)) return hresult_failure<float>(hr);
        return scalar;
    }
    PlatformResult<bool> muted() override {
        BOOL muted = FALSE;
        if (const HRESULT hr = m_volume->GetMute(&muted); FAILED(hr)) return hresult_failure<bool>(hr);
        return muted != FALSE;
    }
    PlatformResult<void> set_volume(float scalar) override {
        // As no event context is passed, listeners cannot tell from the notification who made the
        // change.
        if (const HRESULT hr = m_volume->SetMasterVolume(scalar, nullptr); FAILED(hr)) return hresult_failure(hr);
        return {};
    }
    PlatformResult<void> set_muted(bool muted) override {
        if (const HRESULT hr = m_volume->SetMute(muted ? TRUE : FALSE, nullptr); FAILED(hr)) return hresult_failure(hr);
        return {};
    }

private:
    ComRef<ISimpleAudioVolume> m_volume;
};

// Holds the extended control interface, because the basic one offers neither the process id nor
// the session identifier.
class Session : public AudioSession {
public:
    explicit Session(ComRef<IAudioSessionControl2> control) : m_control(std::move(control)) {}

    PlatformResult<std::uint32_t> process_id() override {
        DWORD process = 0;
        // A session shared by several processes answers a success code of
        // its own with the first one's id; that still names a process.
        if (const HRESULT hr = m_control->GetProcessId(&process); FAILED(hr)) {
            return hresult_failure<std::uint32_t>(hr);
        }
        return static_cast<std::uint32_t>(process);
    }
    // Inside this namespace the plain name means the port's own enum; the leading :: selects the
    // system enum of the same name, which the switch then translates.
    PlatformResult<AudioSessionState> state() override {
        ::AudioSessionState state = AudioSessionStateInactive;
        if (const HRESULT hr = m_control->GetState(&state); FAILED(hr)) return hresult_failure<AudioSessionState>(hr);
        switch (state) {
            case AudioSessionStateActive: return AudioSessionState::active;
            case AudioSessionStateExpired: return AudioSessionState::expired;
            // Covers the system's inactive state and also any value this code does not know.
            default: return AudioSessionState::inactive;
        }
    }
    // Many applications set no display name, so an empty text is an ordinary answer here and not a
    // failure.
    PlatformResult<std::string> display_name() override {
        CoTaskString name;
        if (const HRESULT hr = m_control->GetDisplayName(name.put()); FAILED(hr)) return hresult_failure<std::string>(hr);
        return name.utf8();
    }
    // The identifier is not unique: two running instances of one program can share it, and the
    // process id is what tells them apart.
    PlatformResult<std::string> session_identifier() override {
        CoTaskString identifier;
        if (const HRESULT hr = m_control->GetSessionIdentifier(identifier.put()); FAILED(hr)) {
            return hresult_failure<std::string>(hr);
        }
        return identifier.utf8();
    }
    PlatformResult<std::unique_ptr<AudioSessionVolume>> volume_control() override {
        ComRef<ISimpleAudioVolume> volume;
        // The volume interface is obtained from the session object itself, so it is certain to
        // control this session and needs no second lookup.
        if (const HRESULT hr = m_control.query(volume); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioSessionVolume>>(hr);
        }
        if (!volume) return std::unique_ptr<AudioSessionVolume>{};
        return std::make_unique<SimpleVolume>(std::move(volume));
    }

private:
    ComRef<IAudioSessionControl2> m_control;
};

class SessionList : public AudioSessionList {
public:
    explicit SessionList(ComRef<IAudioSessionEnumerator> sessions) : m_sessions(std::move(sessions)) {}

    PlatformResult<std::uint32_t> count() override {
        int count = 0;
        if (const HRESULT hr = m_sessions->GetCount(&count); FAILED(hr)) return hresult_failure<std::uint32_t>(hr);
        // The system counts in a signed int. Without the clamp, -1 would turn into 4294967295 and
        // a loop over the sessions would run far past the end.
        return static_cast<std::uint32_t>(count < 0 ? 0 : count);
    }
    // Takes two steps, since the enumerator only hands out the basic control: fetch that, then
    // query it for the extended one. The basic reference is dropped on return, and the extended
    // one keeps the session object alive.
    PlatformResult<std::unique_ptr<AudioSession>> session(std::uint32_t index) override {
        ComRef<IAudioSessionControl> control;
        if (const HRESULT hr = m_sessions->GetSession(static_cast<int>(index), control.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioSession>>(hr);
        }
        if (!control) return std::unique_ptr<AudioSession>{};
        ComRef<IAudioSessionControl2> extended;
        if (const HRESULT hr = control.query(extended); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioSession>>(hr);
        }
        if (!extended) return std::unique_ptr<AudioSession>{};
        return std::make_unique<Session>(std::move(extended));
    }

private:
    ComRef<IAudioSessionEnumerator> m_sessions;
};

class SessionManager : public AudioSessionManager {
public:
    explicit SessionManager(ComRef<IAudioSessionManager2> manager) : m_manager(std::move(manager)) {}

    // Asks the system for a new enumerator on every call instead of keeping one, so call it again
    // to look for sessions that have started since.
    PlatformResult<std::unique_ptr<AudioSessionList>> sessions() override {
        ComRef<IAudioSessionEnumerator> sessions;
        if (const HRESULT hr = m_manager->GetSessionEnumerator(sessions.put()); FAILED(hr)) {
            return hresult_failure<std::unique_ptr<AudioSessionList>>(hr);
        }
        if (!sessions) return std::unique_ptr<AudioSessionList>{};
        return std::make_unique<SessionList>(std::move(sessions));
    }

private:
    ComRef<IAudioSessionManager2> m_manager;
};

}  // namespace

std::unique_ptr<AudioSessionManager> wrap_session_manager(ComRef<IAudioSessionManager2> manager) {
    // Takes over the caller's reference. The pointer is not checked, so it must not be null; the
    // device tests for that before calling.
    return std::make_unique<SessionManager>(std::move(manager));
}

}  // namespace torvel::windows_platform
