/*
 * Lets the rest of the program list output devices, read and set their volume, and do the same for
 * the application streams playing on them, by talking to a PulseAudio-compatible server. The port
 * hands out an enumerator, which leads to devices, then to their volume or session manager, then
 * to streams; they share ownership of one connection, so it outlives the port if they do. The
 * client library works asynchronously on its own thread, and the connection turns each request
 * into a blocking call: take the loop lock, start the operation, sleep until its callback signals.
 * Device and stream objects are built from copies of the server's answers, so some of what they
 * report is as old as the query that made them.
 */
#include "platform/linux/audio_pulse.hpp"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace torvel::linux_platform {
namespace {

// A server that accepts the connection but stops answering must not hold a
// command (or the main thread, which asks for the capabilities) for ever.
constexpr pa_usec_t kStepTimeoutUs = 2 * PA_USEC_PER_SEC;

// Holds the connection's loop lock for a scope; every call into the client
// library happens under it.
class LoopLock {
public:
    // The lock belongs to the loop thread whenever it runs callbacks, so code in a callback
    // already holds it and must not create a LoopLock. Declare the lock before starting an
    // operation: otherwise the callback could run and signal before the caller waits.
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// A copy of what the server said about a sink. The library's own pa_sink_info and its strings are
// valid only during the callback, so everything needed later is copied here.
struct SinkSnapshot {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string description;
    pa_cvolume volume{};
    bool muted = false;
    bool pickable = true;
};

// A copy of one stream's details. The three texts come from properties the application may leave
// out, and stay empty optionals then, so that a missing value differs from an empty one.
struct SinkInputSnapshot {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    std::optional<std::string> process_id;
    std::optional<std::string> application_name;
    std::optional<std::string> process_binary;
    bool corked = false;
    bool has_volume = false;
    pa_cvolume volume{};
    bool muted = false;
};

// Copies the value out, because the returned pointer belongs to the property list. The library
// answers null for an absent key as well as for a value that is not text.
std::optional<std::string> property(const pa_proplist* properties, const char* key) {
    if (properties == nullptr) return std::nullopt;
    const char* value = pa_proplist_gets(properties, key);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A channel volume set as one scalar: the loudest channel relative to the
// normal level, so that setting it back with pa_cvolume_scale keeps the
// balance. Amplification above the normal level reads as full.
float scalar_of(const pa_cvolume& volume) {
    // With PA_VOLUME_NORM at 65536, channels of 32768 and 16384 read as 0.5, and a channel
    // amplified to 98304 gives 1.5, which is clamped to 1.0.
    const double ratio = static_cast<double>(pa_cvolume_max(&volume)) / static_cast<double>(PA_VOLUME_NORM);
    return static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

// The counterpart of scalar_of: moves the loudest channel to the given level and the others in
// proportion. Channels of 65536 and 32768 set to 0.5 become 32768 and 16384. When all channels are
// at zero there is no proportion left to keep, and they all get the same level.
pa_cvolume scaled(pa_cvolume volume, float scalar) {
    const double raw = std::round(std::clamp(static_cast<double>(scalar), 0.0, 1.0) * PA_VOLUME_NORM);
    pa_cvolume_scale(&volume, static_cast<pa_volume_t>(raw));
    return volume;
}

// One client connection with its own loop thread. The public methods may be called from several
// threads but not from that loop thread, since they sleep until it has delivered an answer.
// Callbacks write into variables on the waiting caller's stack, which is why a method may not
// return while its callback can still come.
class PulseConnection {
public:
    static PlatformResult<std::shared_ptr<PulseConnection>> open() {
        // The constructor is private, which std::make_shared cannot reach. If a later step fails,
        // the destructor of this half-built object does the cleaning up.
        auto connection = std::shared_ptr<PulseConnection>(new PulseConnection());
        if (connection->m_loop == nullptr || connection->m_context == nullptr) {
            return platform_failure(PA_ERR_INTERNAL, pa_strerror(PA_ERR_INTERNAL));
        }
        if (auto ready = connection->connect(); !ready) {
            return std::unexpected(ready.error());
        }
        return connection;
    }

    // Also runs after a failed open(), so either pointer may be null. The context uses the loop's
    // API and therefore has to go before the loop is freed.
    ~PulseConnection() {
        if (m_loop == nullptr) return;
        {
            // The inner scope gives the lock back before the loop is stopped: stopping waits for
            // the loop thread to end, and that thread needs the lock to get there.
            LoopLock lock(m_loop);
            if (m_context != nullptr) {
                pa_context_disconnect(m_context);
                pa_context_unref(m_context);
            }
        }
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    PlatformResult<std::string> default_sink_name() {
        struct Query {
            pa_threaded_mainloop* loop;
            std::string name;
        } query{m_loop, {}};
        LoopLock lock(m_loop);
        auto done = wait(pa_context_get_server_info(
            m_context,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* q = static_cast<Query*>(data);
                // The server's information is null when the query failed. The name then stays
                // empty and the caller gets the same "no entity" error as when the server has no
                // default sink.
                if (info != nullptr && info->default_sink_name != nullptr) q->name = info->default_sink_name;
                pa_threaded_mainloop_signal(q->loop, 0);
            },
            &query));
        if (!done) return std::unexpected(done.error());
        if (query.name.empty()) return platform_failure(PA_ERR_NOENTITY, pa_strerror(PA_ERR_NOENTITY));
        return query.name;
    }

    // All sinks, or only the one named (failing when there is none).
    PlatformResult<std::vector<SinkSnapshot>> sinks(const std::string* only_name = nullptr) {
        struct Query {
            pa_threaded_mainloop* loop;
            std::vector<SinkSnapshot> sinks;
            bool failed = false;
        } query{m_loop, {}, false};
        // Called once per sink with eol at 0, then a last time with eol above 0 at the end of the
        // list or below 0 on an error. Only the last call signals, as the result is not complete
        // before it.
        auto on_sink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* q = static_cast<Query*>(data);
            if (eol < 0) {
                q->failed = true;
            } else if (eol == 0 && info != nullptr) {
                SinkSnapshot sink;
                sink.index = info->index;
                sink.name = info->name != nullptr ? info->name : "";
                sink.description = info->description != nullptr ? info->description : "";
                sink.volume = info->volume;
                sink.muted = info->mute != 0;
                // Decided here because the port details it looks at are gone after the callback.
                // Unpickable sinks are marked, not dropped, so that a lookup by name still finds
                // them.
                sink.pickable = is_pickable_output(*info);
                q->sinks.push_back(std::move(sink));
            }
            if (eol != 0) pa_threaded_mainloop_signal(q->loop, 0);
        };
        LoopLock lock(m_loop);
        pa_operation* operation = only_name != nullptr
                                      ? pa_context_get_sink_info_by_name(m_context, only_name->c_str(), on_sink, &query)
                                      : pa_context_get_sink_info_list(m_context, on_sink, &query);
        auto done = wait(operation);
        if (!done) return std::unexpected(done.error());
        // An operation that the server answered with an error also counts as finished for wait(),
        // so the failure has to be carried out of the callback in a flag.
        if (query.failed) return std::unexpected(last_error());
        // Callers that ask for one name take front() of the result without a check and rely on
        // this.
        if (only_name != nullptr && query.sinks.empty()) {
            return platform_failure(PA_ERR_NOENTITY, pa_strerror(PA_ERR_NOENTITY));
        }
        return query.sinks;
    }

    PlatformResult<std::vector<SinkInputSnapshot>> sink_inputs() {
        struct Query {
            pa_threaded_mainloop* loop;
            std::vector<SinkInputSnapshot> inputs;
            bool failed = false;
        } query{m_loop, {}, false};
        // Held until the method returns, so last_error() below reads the code before another
        // thread's command can replace it. While waiting the lock is released, which lets other
        // threads start commands of their own.
        LoopLock lock(m_loop);
        auto done = wait(pa_context_get_sink_input_info_list(
            m_context,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
                auto* q = static_cast<Query*>(data);
                if (eol < 0) {
                    q->failed = true;
                } else if (eol == 0 && info != nullptr) {
                    SinkInputSnapshot input;
                    input.index = info->index;
                    input.sink = info->sink;
                    input.process_id = property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
                    input.application_name = property(info->proplist, PA_PROP_APPLICATION_NAME);
                    input.process_binary = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
                    input.corked = info->corked != 0;
                    // Some streams have a volume that can be read but not set. Both conditions
                    // must hold, because volume_control() promises a control that can do both.
                    input.has_volume = info->has_volume != 0 && info->volume_writable != 0;
                    input.volume = info->volume;
                    input.muted = info->mute != 0;
                    q->inputs.push_back(std::move(input));
                }
                if (eol != 0) pa_threaded_mainloop_signal(q->loop, 0);
            },
            &query));
        if (!done) return std::unexpected(done.error());
        if (query.failed) return std::unexpected(last_error());
        return query.inputs;
    }

    // The four setters share one pattern: lock, put a slot on the stack, start the command with
    // on_success, and let wait_success() tell a refusal by the server from a lost connection or a
    // time-out. The volume is sent per channel, so the caller has to pass one with the sink's own
    // channel count, as scaled() does.
    PlatformResult<void> set_sink_volume(const std::string& name, const pa_cvolume& volume) {
        LoopLock lock(m_loop);
        SuccessSlot slot{m_loop};
        return wait_success(pa_context_set_sink_volume_by_name(m_context, name.c_str(), &volume, on_success, &slot),
                            slot);
    }

    PlatformResult<void> set_sink_mute(const std::string& name, bool muted) {
        LoopLock lock(m_loop);
        SuccessSlot slot{m_loop};
        return wait_success(
            pa_context_set_sink_mute_by_name(m_context, name.c_str(), muted ? 1 : 0, on_success, &slot), slot);
    }

    // Streams are addressed by index, as they have no unique name. If the stream has ended since
    // it was listed, the server refuses and the caller gets its error.
    PlatformResult<void> set_sink_input_volume(std::uint32_t index, const pa_cvolume& volume) {
        LoopLock lock(m_loop);
        SuccessSlot slot{m_loop};
        return wait_success(pa_context_set_sink_input_volume(m_context, index, &volume, on_success, &slot), slot);
    }

    PlatformResult<void> set_sink_input_mute(std::uint32_t index, bool muted) {
        LoopLock lock(m_loop);
        SuccessSlot slot{m_loop};
        return wait_success(pa_context_set_sink_input_mute(m_context, index, muted ? 1 : 0, on_success, &slot), slot);
    }

    // Whether the server still holds this connection: it ends when the server
    // stops or restarts, or when the server drops the client.
    [[nodiscard]] bool usable() {
        LoopLock lock(m_loop);
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

private:
    // Starts as a failure, so a command counts as done only after the server has said so.
    struct SuccessSlot {
        pa_threaded_mainloop* loop = nullptr;
        bool success = false;
    };

    // Leaves null pointers behind when the library cannot create the loop or the context; open()
    // checks for both before it uses them.
    PulseConnection() : m_loop(pa_threaded_mainloop_new()) {
        if (m_loop == nullptr) return;
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "TORVEL");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "torvel");
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "TORVEL", properties);
        // The context keeps its own copy of the properties.
        pa_proplist_free(properties);
    }

    // The state callback is set before the thread starts, so no state change can go by without a
    // signal. The lock is taken only after the start, for the part that runs alongside the loop
    // thread.
    PlatformResult<void> connect() {
        pa_context_set_state_callback(
            m_context,
            [](pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
            m_loop);
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            return platform_failure(PA_ERR_INTERNAL, pa_strerror(PA_ERR_INTERNAL));
        }
        LoopLock lock(m_loop);
        // Never start a sound server of our own: without one there is no audio.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return std::unexpected(last_error());
        }
        // The connection passes through several states on its way to ready, and each change wakes
        // the wait. It also ends at a failed or terminated state, so a missing server is reported
        // at once and not after the full time-out; the check below tells the two apart.
        const bool settled = wait_until([this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (!settled) return platform_failure(PA_ERR_TIMEOUT, pa_strerror(PA_ERR_TIMEOUT));
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY) return std::unexpected(last_error());
        return {};
    }

    // Waits, with the lock held, until `done` holds or the step's time is up;
    // false on time-out.
    template <typename Done>
    bool wait_until(Done done) {
        // The library's wait has no time limit of its own, so a timer on the loop thread sets a
        // flag and wakes the waiter.
        struct Deadline {
            pa_threaded_mainloop* loop;
            bool expired = false;
        } deadline{m_loop};
        // The limit is 2 seconds for one step, not for a whole request: default_endpoint() makes
        // two queries and can take up to about 4 seconds.
        pa_time_event* timer = pa_context_rttime_new(
            m_context, pa_rtclock_now() + kStepTimeoutUs,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
                auto* d = static_cast<Deadline*>(data);
                d->expired = true;
                pa_threaded_mainloop_signal(d->loop, 0);
            },
            &deadline);
        bool finished = done();
        // A wake-up proves nothing by itself: signals for other threads' operations and for state
        // changes arrive here too, so the condition is tested again after each one. It is tested
        // before the deadline flag counts, so an answer that comes in together with the time-out
        // still wins.
        while (!finished && !deadline.expired) {
            pa_threaded_mainloop_wait(m_loop);
            finished = done();
        }
        // Has to happen before the method returns, while the lock is held: a timer firing later
        // would write to the deadline that was on this stack.
        if (timer != nullptr) pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
        return finished;
    }

    // The error code is kept per connection, not per operation, so call this under the same lock
    // as the command that failed.
    PlatformError last_error() const {
        const int code = pa_context_errno(m_context);
        return PlatformError{static_cast<std::uint32_t>(code), pa_strerror(code)};
    }

    // Waits, with the lock held, until an operation finished; a cancelled one
    // (the connection dropped meanwhile) is a failure.
    PlatformResult<void> wait(pa_operation* operation) {
        // The library gives no operation when it could not send the request, for example because
        // the connection is no longer ready.
        if (operation == nullptr) return std::unexpected(last_error());
        const bool finished =
            wait_until([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!finished) {
            // Cancelling makes sure the callback does not come any more, since its query or slot
            // is about to leave the stack. The server may already have the request and still carry
            // it out, so a timed-out command can take effect.
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
            return platform_failure(PA_ERR_TIMEOUT, pa_strerror(PA_ERR_TIMEOUT));
        }
        // The state is read before the reference is dropped, as that may free the operation. Done
        // means only that an answer came, not that it was a good one.
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        pa_operation_unref(operation);
        if (!done) return std::unexpected(last_error());
        return {};
    }

    static void on_success(pa_context*, int success, void* data) {
        auto* slot = static_cast<SuccessSlot*>(data);
        slot->success = success != 0;
        pa_threaded_mainloop_signal(slot->loop, 0);
    }

    // The slot lives on the caller's stack: commands on several threads may
    // share the connection, each waiting for its own operation.
    PlatformResult<void> wait_success(pa_operation* operation, const SuccessSlot& slot) {
        auto done = wait(operation);
        if (!done) return done;
        if (!slot.success) return std::unexpected(last_error());
        return {};
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

using Connection = std::shared_ptr<PulseConnection>;

// Answers reads from its snapshot without asking the server, so changes made elsewhere show only
// after the sessions are listed anew.
class PulseStreamVolume : public AudioSessionVolume {
public:
    PulseStreamVolume(Connection connection, SinkInputSnapshot input)
        : m_connection(std::move(connection)), m_input(std::move(input)) {}

    PlatformResult<float> volume() override { return scalar_of(m_input.volume); }
    PlatformResult<bool> muted() override { return m_input.muted; }
    PlatformResult<void> set_volume(float scalar) override {
        auto result = m_connection->set_sink_input_volume(m_input.index, scaled(m_input.volume, scalar));
        // The snapshot follows only once the server has accepted the change, so after a failure
        // volume() still gives the last known level.
        if (result) m_input.volume = scaled(m_input.volume, scalar);
        return result;
    }
    PlatformResult<void> set_muted(bool muted) override {
        auto result = m_connection->set_sink_input_mute(m_input.index, muted);
        if (result) m_input.muted = muted;
        return result;
    }

private:
    Connection m_connection;
    SinkInputSnapshot m_input;
};

// A sink input (one application stream) as a session.
class PulseStream : public AudioSession {
public:
    PulseStream(Connection connection, SinkInputSnapshot input)
        : m_connection(std::move(connection)), m_input(std::move(input)) {}

    PlatformResult<std::uint32_t> process_id() override {
        std::uint32_t pid = 0;
        const auto& text = m_input.process_id;
        // The process id arrives as text, such as "1234". Text without leading digits, a negative
        // number or one too large for 32 bits is reported like a missing id.
        if (!text || text->empty() ||
            std::from_chars(text->data(), text->data() + text->size(), pid).ec != std::errc{}) {
            return platform_failure(PA_ERR_NOENTITY, "The stream does not name its process");
        }
        return pid;
    }
    // A corked stream is paused by its application: not playing now.
    PlatformResult<AudioSessionState> state() override {
        return m_input.corked ? AudioSessionState::inactive : AudioSessionState::active;
    }
    // A missing name is no error here and reads as empty, whereas session_identifier() below fails
    // when the executable is not named.
    PlatformResult<std::string> display_name() override { return m_input.application_name.value_or(""); }
    PlatformResult<std::string> session_identifier() override {
        if (!m_input.process_binary) {
            return platform_failure(PA_ERR_NOENTITY, "The stream does not name its executable");
        }
        return *m_input.process_binary;
    }
    PlatformResult<std::unique_ptr<AudioSessionVolume>> volume_control() override {
        if (!m_input.has_volume) {
            return platform_failure(PA_ERR_NOTSUPPORTED, pa_strerror(PA_ERR_NOTSUPPORTED));
        }
        // The control gets its own copy of the snapshot: a change made through it does not show in
        // this stream or in a control obtained from it later.
        return std::make_unique<PulseStreamVolume>(m_connection, m_input);
    }

private:
    Connection m_connection;
    SinkInputSnapshot m_input;
};

// A fixed list taken at one moment: the count and the order do not change while a caller walks
// through it, even if streams start or end meanwhile.
class PulseStreamList : public AudioSessionList {
public:
    PulseStreamList(Connection connection, std::vector<SinkInputSnapshot> inputs)
        : m_connection(std::move(connection)), m_inputs(std::move(inputs)) {}

    PlatformResult<std::uint32_t> count() override { return static_cast<std::uint32_t>(m_inputs.size()); }
    PlatformResult<std::unique_ptr<AudioSession>> session(std::uint32_t index) override {
        if (index >= m_inputs.size()) return platform_failure(PA_ERR_INVALID, pa_strerror(PA_ERR_INVALID));
        return std::make_unique<PulseStream>(m_connection, m_inputs[index]);
    }

private:
    Connection m_connection;
    std::vector<SinkInputSnapshot> m_inputs;
};

// Keeps the sink's index and not its name, because that is how a stream refers to the sink it
// plays to.
class PulseStreamManager : public AudioSessionManager {
public:
    PulseStreamManager(Connection connection, std::uint32_t sink) : m_connection(std::move(connection)), m_sink(sink) {}

    // The streams playing to this device, in the server's order.
    PlatformResult<std::unique_ptr<AudioSessionList>> sessions() override {
        auto inputs = m_connection->sink_inputs();
        if (!inputs) return std::unexpected(inputs.error());
        // The server lists the streams of all sinks. They are fetched on every call, so a stream
        // moved to another device is counted where it plays now.
        std::erase_if(*inputs, [this](const SinkInputSnapshot& input) { return input.sink != m_sink; });
        return std::make_unique<PulseStreamList>(m_connection, std::move(*inputs));
    }

private:
    Connection m_connection;
    std::uint32_t m_sink;
};

// Unlike a stream's volume, this asks the server on each read, so changes made by other programs
// are seen at once. It addresses the sink by name and fails once no sink has that name.
class PulseSinkVolume : public AudioEndpointVolume {
public:
    PulseSinkVolume(Connection connection, std::string sink) : m_connection(std::move(connection)), m_sink(std::move(sink)) {}

    PlatformResult<float> master_scalar() override {
        auto sink = current();
        if (!sink) return std::unexpected(sink.error());
        return scalar_of(sink->volume);
    }
    PlatformResult<void> set_master_scalar(float scalar) override {
        // The present channel volumes are needed to keep the balance, so setting takes two round
        // trips. The lock is released between them, and a change another program makes in that gap
        // is overwritten.
        auto sink = current();
        if (!sink) return std::unexpected(sink.error());
        return m_connection->set_sink_volume(m_sink, scaled(sink->volume, scalar));
    }
    PlatformResult<bool> muted() override {
        auto sink = current();
        if (!sink) return std::unexpected(sink.error());
        return sink->muted;
    }
    PlatformResult<void> set_muted(bool muted) override { return m_connection->set_sink_mute(m_sink, muted); }

private:
    PlatformResult<SinkSnapshot> current() {
        auto sinks = m_connection->sinks(&m_sink);
        if (!sinks) return std::unexpected(sinks.error());
        // Never empty here: sinks() fails when the named sink does not exist.
        return sinks->front();
    }

    Connection m_connection;
    std::string m_sink;
};

class PulseSinkProperties : public AudioPropertyStore {
public:
    explicit PulseSinkProperties(std::string description) : m_description(std::move(description)) {}
    // Always holds a value; it is an empty text when the server gave no description.
    PlatformResult<std::optional<std::string>> friendly_name() override { return m_description; }

private:
    std::string m_description;
};

// A sink as an output device: its name is the id, its description the
// friendly name.
class PulseSink : public AudioDevice {
public:
    PulseSink(Connection connection, SinkSnapshot sink) : m_connection(std::move(connection)), m_sink(std::move(sink)) {}

    PlatformResult<std::string> id() override { return m_sink.name; }
    PlatformResult<std::unique_ptr<AudioPropertyStore>> open_property_store() override {
        return std::make_unique<PulseSinkProperties>(m_sink.description);
    }
    PlatformResult<std::unique_ptr<AudioEndpointVolume>> activate_endpoint_volume() override {
        return std::make_unique<PulseSinkVolume>(m_connection, m_sink.name);
    }
    // Uses the index from the snapshot and does not contact the server until sessions() is called.
    PlatformResult<std::unique_ptr<AudioSessionManager>> activate_session_manager() override {
        return std::make_unique<PulseStreamManager>(m_connection, m_sink.index);
    }

private:
    Connection m_connection;
    SinkSnapshot m_sink;
};

// The devices of one query, in the server's order. An item carries its own copy of the snapshot
// and can outlive the list.
class PulseSinkList : public AudioDeviceList {
public:
    PulseSinkList(Connection connection, std::vector<SinkSnapshot> sinks)
        : m_connection(std::move(connection)), m_sinks(std::move(sinks)) {}

    PlatformResult<std::uint32_t> count() override { return static_cast<std::uint32_t>(m_sinks.size()); }
    PlatformResult<std::unique_ptr<AudioDevice>> item(std::uint32_t index) override {
        if (index >= m_sinks.size()) return platform_failure(PA_ERR_INVALID, pa_strerror(PA_ERR_INVALID));
        return std::make_unique<PulseSink>(m_connection, m_sinks[index]);
    }

private:
    Connection m_connection;
    std::vector<SinkSnapshot> m_sinks;
};

class PulseEnumerator : public AudioDeviceEnumerator {
public:
    explicit PulseEnumerator(Connection connection) : m_connection(std::move(connection)) {}

    // The server keeps one default sink; it serves both roles.
    PlatformResult<std::unique_ptr<AudioDevice>> default_endpoint(AudioRole) override {
        // The server tells only the default sink's name, so a second query fetches its details. If
        // the sink disappears between the two, the result is a "no entity" error.
        auto name = m_connection->default_sink_name();
        if (!name) return std::unexpected(name.error());
        auto sinks = m_connection->sinks(&*name);
        if (!sinks) return std::unexpected(sinks.error());
        return std::make_unique<PulseSink>(m_connection, std::move(sinks->front()));
    }

    PlatformResult<std::unique_ptr<AudioDeviceList>> active_endpoints() override {
        auto sinks = m_connection->sinks();
        if (!sinks) return std::unexpected(sinks.error());
        // Applies to this list only. The default device is not filtered, so it can be one that is
        // missing here.
        std::erase_if(*sinks, [](const SinkSnapshot& sink) { return !sink.pickable; });
        return std::make_unique<PulseSinkList>(m_connection, std::move(*sinks));
    }

private:
    Connection m_connection;
};

// Every command and the capability probe go through one connection, opened
// on first use and opened again once the server has dropped it. Opening one
// costs the client library a thread and the server a handshake; the polls
// and the probe would pay that several times a minute all day.
class PulseAudioPort : public AudioPort {
public:
    PlatformResult<std::unique_ptr<AudioDeviceEnumerator>> create_enumerator() override {
        // Covers both the test and the replacement, so two threads that find the connection
        // dropped do not each open one. Other callers wait here while it is being opened.
        std::lock_guard lock(m_mutex);
        if (!m_connection || !m_connection->usable()) {
            // Gives up this port's share only. Devices and streams made earlier keep the old
            // connection alive, and their requests to the server fail until the caller gets new
            // ones from a new enumerator.
            m_connection.reset();
            auto connection = PulseConnection::open();
            if (!connection) return std::unexpected(connection.error());
            m_connection = std::move(*connection);
        }
        return std::make_unique<PulseEnumerator>(m_connection);
    }

private:
    std::mutex m_mutex;
    Connection m_connection;
};

}  // namespace

// Reads the library's structure directly, so it has to be called while that is valid, as in the
// sink callback.
bool is_pickable_output(const pa_sink_info& sink) {
    // PulseAudio's always-there sink and PipeWire's stand-in share this name.
    if (sink.name != nullptr && std::string_view(sink.name) == "auto_null") return false;
    // Rejects a sink only when its active port is reported as unplugged. A sink without ports, as
    // virtual ones often are, and a port whose state is unknown both stay pickable, since many
    // devices cannot tell whether something is connected.
    if (sink.n_ports > 0 && sink.active_port != nullptr && sink.active_port->available == PA_PORT_AVAILABLE_NO) {
        return false;
    }
    return true;
}

// Succeeds without a sound server too: the first connection attempt, and any error from it, comes
// with create_enumerator().
std::shared_ptr<AudioPort> make_linux_audio_port() {
    return std::make_shared<PulseAudioPort>();
}

}  // namespace torvel::linux_platform
