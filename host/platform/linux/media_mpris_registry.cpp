/*
 * Keeps an up-to-date list of the MPRIS players on the session bus, with their last read
 * properties and the order of their status changes. A thread of its own subscribes to bus signals,
 * scans for players already there and then runs a private GLib loop that delivers the signals.
 * Other threads take copies of the list, store properties they have read and mark players they
 * sent commands to. The mutex guards the list and the one counter from which all order stamps are
 * drawn, while blocking bus calls are made outside it.
 */
#include "platform/linux/media_mpris_registry.hpp"

#include <algorithm>

#include "platform/linux/gdbus_calls.hpp"

namespace torvel::linux_platform {

namespace {

constexpr const char* kMprisPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
// The registry's own look-ups run on its thread, so they may wait a little.
constexpr int kScanTimeoutMs = 1000;

// Blocks the calling thread until the answer or the timeout. Errors are not reported further: an
// empty result stands for every kind of failure. The flag keeps a question from launching a
// program that is not running.
VariantPtr call_bus(GDBusConnection* bus, const char* destination, const char* path, const char* interface_name,
                    const char* method, GVariant* parameters) {
    return VariantPtr(g_dbus_connection_call_sync(bus, destination, path, interface_name, method, parameters, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kScanTimeoutMs, nullptr, nullptr));
}

}  // namespace

SharedVariant share_variant(GVariant* value) {
    if (!value) return {};
    // Taking the reference this way works for both a floating and an owned value, and a caller
    // that owns its value keeps its own reference. Copies of a player record then share one
    // variant.
    return SharedVariant(g_variant_ref_sink(value), [](GVariant* v) { g_variant_unref(v); });
}

MprisRegistry::MprisRegistry(GDBusConnection* bus) : m_bus(bus) {
    g_object_ref(m_bus);
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    // Started last, since run() uses the bus, the context and the loop at once.
    m_thread = std::thread([this] { run(); });
}

MprisRegistry::~MprisRegistry() {
    g_main_loop_quit(m_loop);
    // The loop may not be running yet; ask again from inside it.
    g_main_context_invoke(
        m_context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_loop);
    // The thread uses the loop, context and bus until run() returns, so they are released only
    // after it has ended.
    if (m_thread.joinable()) m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    g_object_unref(m_bus);
}

void MprisRegistry::run() {
    g_main_context_push_thread_default(m_context);
    // Signals are delivered to the context that was the thread's default
    // when subscribing: this thread's.
    const guint owner_watch = g_dbus_connection_signal_subscribe(
        m_bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        "org.mpris.MediaPlayer2", G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer self) {
            const gchar* name = nullptr;
            const gchar* old_owner = nullptr;
            const gchar* new_owner = nullptr;
            // The three texts are borrowed from the signal's parameters and valid only during this
            // callback; the methods called below copy what they keep.
            g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
            auto* registry = static_cast<MprisRegistry*>(self);
            // An empty old owner means the name appeared, an empty new one that it vanished. When
            // a name passes directly from ":1.7" to ":1.9" both branches run, and removal has to
            // come first or it would drop the new entry.
            if (old_owner && *old_owner) registry->remove_player(name);
            if (new_owner && *new_owner) registry->add_player(name, new_owner);
        },
        this, nullptr);
    // No sender is given, so changes from any connection at the MPRIS path arrive here;
    // on_properties_changed() matches them to known players by the unique name of the sender.
    const guint property_watch = g_dbus_connection_signal_subscribe(
        m_bus, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", kMprisPath, kPlayerInterface,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer self) {
            // The signal carries the interface name, the changed values and the names of
            // invalidated properties; the second member is the dictionary needed here.
            VariantPtr changed(g_variant_get_child_value(parameters, 1));
            static_cast<MprisRegistry*>(self)->on_properties_changed(sender ? sender : "", changed.get());
        },
        this, nullptr);

    // The subscriptions come before the scan so that a player appearing meanwhile is not lost: its
    // signal waits in the context until the loop runs. If the scan found it too, add_player()
    // replaces the entry.
    scan();
    // Set even when the scan got no answer, so requests do not wait forever; players that appear
    // later still arrive by signal.
    m_ready = true;
    g_main_loop_run(m_loop);

    g_dbus_connection_signal_unsubscribe(m_bus, owner_watch);
    g_dbus_connection_signal_unsubscribe(m_bus, property_watch);
    // Let unsubscribed callbacks' leftovers drain.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

void MprisRegistry::scan() {
    VariantPtr names = call_bus(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "ListNames", nullptr);
    if (!names) return;
    GVariantIter* iter = nullptr;
    g_variant_get(names.get(), "(as)", &iter);
    std::vector<std::string> found;
    const gchar* name = nullptr;
    // The names are borrowed from the reply, which must outlive this loop, and are copied when
    // kept.
    while (g_variant_iter_next(iter, "&s", &name)) {
        if (g_str_has_prefix(name, kMprisPrefix)) found.emplace_back(name);
    }
    g_variant_iter_free(iter);
    // The bus promises no order for its names; sorting gives the players found at start a
    // repeatable order.
    std::sort(found.begin(), found.end());
    for (const auto& bus_name : found) {
        VariantPtr owner = call_bus(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetNameOwner", g_variant_new("(s)", bus_name.c_str()));
        // The player may have left the bus since the names were listed.
        if (!owner) continue;
        const gchar* unique = nullptr;
        g_variant_get(owner.get(), "(&s)", &unique);
        add_player(bus_name, unique);
    }
}

// The look-ups are made before the lock is taken, because each may wait up to the scan timeout and
// threads asking for the players would wait with it.
void MprisRegistry::add_player(const std::string& bus_name, const std::string& owner) {
    MprisPlayer player;
    player.bus_name = bus_name;
    player.owner = owner;
    // Two copies of one program may race for the same well-known name; the
    // owning process tells them apart.
    if (VariantPtr pid = call_bus(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "GetConnectionUnixProcessID", g_variant_new("(s)", owner.c_str()))) {
        guint32 value = 0;
        g_variant_get(pid.get(), "(u)", &value);
        player.pid = value;
    }
    std::string status;
    if (VariantPtr reply = call_bus(m_bus, owner.c_str(), kMprisPath, "org.freedesktop.DBus.Properties", "Get",
                                    g_variant_new("(ss)", kPlayerInterface, "PlaybackStatus"))) {
        // The reply holds the value inside a variant, which has to be opened before its type can
        // be tested. Without a text the status stays empty, meaning unknown.
        VariantPtr boxed(g_variant_get_child_value(reply.get(), 0));
        VariantPtr value(g_variant_get_variant(boxed.get()));
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) status = g_variant_get_string(value.get(), nullptr);
    }
    std::lock_guard lock(m_mutex);
    // A name is kept at most once. An entry seen again is replaced and goes to the end of the
    // order with a new number.
    std::erase_if(m_players, [&](const MprisPlayer& known) { return known.bus_name == bus_name; });
    player.seen_order = ++m_sequence;
    m_players.push_back(std::move(player));
    // Done on the stored entry, as the local one has been moved from. A player found playing gets
    // its stamp right after its seen number, for example 5 and then 6.
    update_status(m_players.back(), status);
}

void MprisRegistry::remove_player(const std::string& bus_name) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_players, [&](const MprisPlayer& known) { return known.bus_name == bus_name; });
}

// Must be called with m_mutex held, as it advances the shared counter.
void MprisRegistry::update_status(MprisPlayer& player, const std::string& status) {
    // An unchanged status keeps its stamp. If A started playing at 3 and B at 7, another report
    // that A is playing leaves it at 3, and B remains the most recent.
    if (status == player.status) return;
    if (status == "Playing") player.playing_since = ++m_sequence;
    if (status == "Paused") player.paused_since = ++m_sequence;
    player.status = status;
}

void MprisRegistry::on_properties_changed(const std::string& sender, GVariant* changed) {
    auto status = dict_string(changed, "PlaybackStatus");
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    for (auto& player : m_players) {
        if (player.owner != sender) continue;
        // Set for a change of any player property, not only the status, so a new track or volume
        // also rules out reusing the earlier read.
        player.changed_at = now;
        if (status) update_status(player, *status);
    }
}

bool MprisRegistry::reads_are_fresh(std::chrono::milliseconds age) const {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // all_of is true for an empty list, so this case needs its own answer.
    if (m_players.empty()) return false;
    return std::all_of(m_players.begin(), m_players.end(), [&](const MprisPlayer& player) {
        // With an age of 250 ms, a read started at 0 is fresh at 200 ms and stale at 300 ms. A
        // change at 50 ms makes it stale at once, as does one with the same time as the read.
        return player.read_started && *player.read_started > player.changed_at && now - *player.read_started <= age;
    });
}

void MprisRegistry::mark_changed(const std::string& bus_name) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    for (auto& player : m_players) {
        if (player.bus_name == bus_name) player.changed_at = now;
    }
}

std::vector<MprisPlayer> MprisRegistry::players() const {
    std::lock_guard lock(m_mutex);
    // The list is copied under the lock, so callers can use it freely while the thread goes on
    // changing its own.
    return m_players;
}

void MprisRegistry::record_properties(const std::string& bus_name, GVariant* player_properties,
                                      GVariant* root_properties, std::chrono::steady_clock::time_point started) {
    std::lock_guard lock(m_mutex);
    // A player that left while it was being read matches no entry, and its properties are dropped.
    for (auto& player : m_players) {
        if (player.bus_name != bus_name) continue;
        // Only a read that answered both counts as fresh; a player that did
        // not answer in time is asked again next time.
        if (player_properties && root_properties) {
            player.read_started = started;
        } else {
            player.read_started.reset();
        }
        if (player_properties) {
            // The pointer is replaced, not the data behind it, so sessions made earlier keep the
            // properties they were built with. A null argument leaves the last read in place.
            player.player_properties = share_variant(player_properties);
            if (auto status = dict_string(player_properties, "PlaybackStatus")) update_status(player, *status);
        }
        if (root_properties) player.root_properties = share_variant(root_properties);
    }
}

}  // namespace torvel::linux_platform
