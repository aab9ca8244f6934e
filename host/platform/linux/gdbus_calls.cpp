/*
 * Runs D-Bus calls without blocking and turns GLib failures into port errors. In a DbusCallBatch,
 * start() adds a slot to the shared State and gives GLib a ticket with its index; the completion
 * callback fills that slot and reply() reads it. Completions run only while the batch's own main
 * context is iterated, so finished() cannot turn true without poll(). The callback locks the
 * state's mutex, so poll() takes that mutex only after iterating.
 */
#include "platform/linux/gdbus_calls.hpp"

#include <mutex>

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kTimedOut = 0x800705B4;
constexpr std::uint32_t kNotFound = 0x80070490;
constexpr std::uint32_t kAccessDenied = 0x80070005;
constexpr std::uint32_t kFailed = 0x80004005;

}  // namespace

// The first matching group decides the code, and an error outside the groups keeps kFailed: a name
// without an owner gives kNotFound, a missing reply kTimedOut. A null error is accepted and
// becomes a generic failure.
PlatformError platform_error_from(const GError* error) {
    if (!error) {
        return PlatformError{kFailed, "Unknown failure"};
    }
    std::uint32_t code = kFailed;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
        code = kTimedOut;
    } else if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
               g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
               g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
               g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
        code = kNotFound;
    } else if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)) {
        code = kAccessDenied;
    }
    return PlatformError{code, error->message ? error->message : ""};
}

PlatformResult<GDBusConnection*> session_bus() {
    // GLib shares one session connection per process but keeps it only while
    // someone holds a reference, so the ports keep one for the process's life.
    static std::mutex mutex;
    static GDBusConnection* kept = nullptr;
    std::lock_guard lock(mutex);
    // The returned pointer is borrowed from the kept reference, so callers must not unref it.
    if (kept && !g_dbus_connection_is_closed(kept)) {
        return kept;
    }
    GError* raw = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    ErrorPtr error(raw);
    if (!connection) {
        return std::unexpected(platform_error_from(error.get()));
    }
    // The old reference goes only once a new connection is in hand; a failed attempt leaves kept
    // as it was, and the next call tries again.
    if (kept) g_object_unref(kept);
    kept = connection;
    return kept;
}

struct DbusCallBatch::Call {
    bool finished = false;
    VariantPtr reply;
    ErrorPtr error;
};

struct DbusCallBatch::State {
    GMainContext* context = g_main_context_new();
    GCancellable* cancellable = g_cancellable_new();
    std::mutex mutex;
    std::vector<Call> calls;

    ~State() {
        g_object_unref(cancellable);
        g_main_context_unref(context);
    }
};

namespace {

// State is private to DbusCallBatch, so the ticket carries it as void and the callback casts it
// back. The shared pointer keeps the state alive until the completion has run, and an index stays
// valid when the vector of calls grows.
struct CallTicket {
    std::shared_ptr<void> keep_alive;
    void* state;
    std::size_t index;
};

}  // namespace

DbusCallBatch::DbusCallBatch() : m_state(std::make_shared<State>()) {}

DbusCallBatch::~DbusCallBatch() {
    g_cancellable_cancel(m_state->cancellable);
    // Cancelled calls still complete through the context; dispatch them so
    // their bookkeeping is released now rather than never.
    for (int round = 0; round < 100 && !poll(); ++round) {
        g_usleep(1000);
    }
}

std::size_t DbusCallBatch::start(GDBusConnection* connection, const char* destination, const char* path,
                                 const char* interface_name, const char* method, GVariant* parameters,
                                 int timeout_ms) {
    std::size_t index = 0;
    {
        std::lock_guard lock(m_state->mutex);
        index = m_state->calls.size();
        m_state->calls.emplace_back();
    }
    auto* ticket = new CallTicket{m_state, m_state.get(), index};
    // GLib delivers an asynchronous result to the context that was the thread's default when the
    // call began; without this push, poll() would never see the reply.
    g_main_context_push_thread_default(m_state->context);
    g_dbus_connection_call(
        connection, destination, path, interface_name, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        timeout_ms, m_state->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<CallTicket> ticket(static_cast<CallTicket*>(data));
            auto* state = static_cast<State*>(ticket->state);
            GError* raw = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
            // Declared after the ticket, the lock is released first; the ticket may hold the last
            // reference to the state and so to this mutex.
            std::lock_guard lock(state->mutex);
            Call& call = state->calls[ticket->index];
            call.finished = true;
            call.reply.reset(reply);
            call.error.reset(raw);
        },
        ticket);
    g_main_context_pop_thread_default(m_state->context);
    return index;
}

bool DbusCallBatch::poll() {
    // With the context as the thread's default, completions run at once
    // instead of being queued for yet another iteration.
    g_main_context_push_thread_default(m_state->context);
    while (g_main_context_iteration(m_state->context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_state->context);
    std::lock_guard lock(m_state->mutex);
    for (const auto& call : m_state->calls) {
        if (!call.finished) return false;
    }
    return true;
}

std::size_t DbusCallBatch::size() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->calls.size();
}

bool DbusCallBatch::finished(std::size_t index) const {
    std::lock_guard lock(m_state->mutex);
    return index < m_state->calls.size() && m_state->calls[index].finished;
}

PlatformResult<GVariant*> DbusCallBatch::reply(std::size_t index) const {
    std::lock_guard lock(m_state->mutex);
    if (index >= m_state->calls.size() || !m_state->calls[index].finished) {
        // An unknown index gets the same answer as a call still under way.
        return std::unexpected(PlatformError{kTimedOut, "The call has not finished"});
    }
    const Call& call = m_state->calls[index];
    if (!call.reply) {
        return std::unexpected(platform_error_from(call.error.get()));
    }
    // The batch keeps the reference, so the caller must not unref the reply.
    return call.reply.get();
}

std::optional<std::string> dict_string(GVariant* dict, const char* key) {
    if (!dict) return std::nullopt;
    // The lookup accepts a value of any type and the check follows, so an entry of another type
    // reads as absent. An empty string still comes back as a value.
    VariantPtr value(g_variant_lookup_value(dict, key, nullptr));
    if (!value) return std::nullopt;
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)) {
        return std::string(g_variant_get_string(value.get(), nullptr));
    }
    return std::nullopt;
}

}  // namespace torvel::linux_platform
