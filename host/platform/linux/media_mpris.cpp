/*
 * Offers the desktop's MPRIS media players as media sessions that are polled and controlled over
 * the session bus. A request for the session manager waits for the registry's first scan, reads
 * the properties of the known players in one batch unless the last read is recent enough, stores
 * the answers in the registry and builds sessions from copies of its records. A session answers
 * questions about state from its copy, while commands become bus calls of their own, completed by
 * polling. The registry is shared by the port, its requests and its sessions: commands mark their
 * player as changed there, which makes the next manager request read again.
 */
#include "platform/linux/media_mpris.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/linux/gdbus_calls.hpp"
#include "platform/linux/media_mpris_registry.hpp"

namespace torvel::linux_platform {

namespace {

// Each MPRIS player exports its interfaces at this one object path, so the bus name alone selects
// the player.
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kMprisPrefix = "org.mpris.MediaPlayer2.";
// A player that does not answer its properties quickly is described from
// what was read last, so one stuck player cannot hold up the others.
constexpr int kPropertiesTimeoutMs = 100;
// How long a complete read of the players answers later requests; shorter
// than the media poll's fastest interval, so successive polls always read.
constexpr std::chrono::milliseconds kReadReuse{250};
// Requests are bounded by the service's wait; this only frees the call later.
constexpr int kRequestTimeoutMs = 5000;
// MPRIS gives times in microseconds and the port uses ticks of a tenth of that: one second is
// 1,000,000 on the bus and 10,000,000 here.
constexpr std::int64_t kTicksPerMicrosecond = 10;

// Reported on the thumbnail alone, so a track with an unusable artwork address still delivers its
// title, artist and album.
const PlatformError kUnsupportedArtwork{0x80070490, "The artwork address is not a file, data or web address"};

// A request that has its answer already (a player that declines, or data
// that was read with the session manager).
template <typename T>
class ReadyOperation final : public PendingOperation<T> {
public:
    // The answer is complete from the first status() on, and results() returns a copy, so it can
    // be asked for more than once.
    explicit ReadyOperation(PlatformResult<T> value) : m_value(std::move(value)) {}
    PlatformResult<OperationStatus> status() override { return OperationStatus::completed; }
    PlatformResult<T> results() override { return m_value; }

private:
    PlatformResult<T> m_value;
};

// One MPRIS method call or property write; completes with true when the
// player answers, and with the error status when it answers with an error.
class PlayerRequest final : public PendingOperation<bool> {
public:
    PlayerRequest(GDBusConnection* bus, const std::string& owner, const char* interface_name, const char* method,
                  GVariant* parameters) {
        // The call is addressed to the unique connection name, not the well-known one, so a
        // command reaches the very process the session describes even if the name has since passed
        // to another. It is the only call in this batch, hence reply(0) below.
        m_batch.start(bus, owner.c_str(), kMprisPath, interface_name, method, parameters, kRequestTimeoutMs);
    }

    PlatformResult<OperationStatus> status() override {
        if (!m_batch.poll()) return OperationStatus::started;
        // A finished batch only means the call is over; whether the player answered or failed
        // shows in the reply itself.
        return m_batch.reply(0) ? OperationStatus::completed : OperationStatus::error;
    }

    PlatformResult<bool> results() override {
        auto reply = m_batch.reply(0);
        if (!reply) return std::unexpected(reply.error());
        // The content of the reply is not looked at: true says the player answered the call, not
        // that its state has changed already.
        return true;
    }

private:
    DbusCallBatch m_batch;
};

// The lookup names the wanted type, so a missing key and a value of another type both come back as
// nullopt. Callers choose the default for that case themselves.
std::optional<bool> dict_bool(GVariant* dict, const char* key) {
    if (!dict) return std::nullopt;
    VariantPtr value(g_variant_lookup_value(dict, key, G_VARIANT_TYPE_BOOLEAN));
    if (!value) return std::nullopt;
    return g_variant_get_boolean(value.get()) != FALSE;
}

// Integer fields arrive as x, t or i depending on the player.
std::optional<std::int64_t> dict_integer(GVariant* dict, const char* key) {
    if (!dict) return std::nullopt;
    // No type is asked for here, so the value is found whatever it holds and its real type is
    // tested below.
    VariantPtr value(g_variant_lookup_value(dict, key, nullptr));
    if (!value) return std::nullopt;
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT64)) return g_variant_get_int64(value.get());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT64)) {
        // Unsigned values beyond the signed range are capped at INT64_MAX, since a plain cast
        // would turn them negative.
        return static_cast<std::int64_t>(std::min<guint64>(g_variant_get_uint64(value.get()), INT64_MAX));
    }
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value.get());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value.get());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_DOUBLE)) {
        // The fraction is dropped: 1234.9 becomes 1234.
        return static_cast<std::int64_t>(g_variant_get_double(value.get()));
    }
    return std::nullopt;
}

// A text field, or a list of texts joined by ", " (xesam:artist is a list).
std::optional<std::string> dict_text(GVariant* dict, const char* key) {
    if (!dict) return std::nullopt;
    VariantPtr value(g_variant_lookup_value(dict, key, nullptr));
    if (!value) return std::nullopt;
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
        return std::string(g_variant_get_string(value.get(), nullptr));
    }
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
        std::string joined;
        gsize count = 0;
        // The array belongs to this function but the strings in it still belong to the variant, so
        // the texts are copied into the result and only the array is freed.
        const gchar** items = g_variant_get_strv(value.get(), &count);
        for (gsize i = 0; i < count; ++i) {
            // The separator is added only once there is text before it: "A" and "B" give "A, B",
            // while an empty first entry followed by "B" gives just "B". An empty list gives an
            // empty text, not nullopt.
            if (!joined.empty()) joined += ", ";
            joined += items[i];
        }
        g_free(items);
        return joined;
    }
    return std::nullopt;
}

bool is_supported_artwork(const std::string& uri) {
    for (const char* scheme : {"file://", "data:", "http://", "https://"}) {
        if (g_ascii_strncasecmp(uri.c_str(), scheme, std::strlen(scheme)) == 0) return true;
    }
    return false;
}

// One player as it was when the manager request completed. The state getters read this copy and
// make no bus calls, so playback state, timeline and track data taken from one session belong
// together; newer state needs a new manager request.
class MprisSession final : public MediaSession {
public:
    // The bus is taken from m_registry after the parameter has been moved into it, which relies on
    // m_registry being declared before m_bus.
    MprisSession(std::shared_ptr<MprisRegistry> registry, MprisPlayer player)
        : m_registry(std::move(registry)), m_bus(m_registry->bus()), m_player(std::move(player)) {
        g_object_ref(m_bus);
    }
    ~MprisSession() override { g_object_unref(m_bus); }

    std::string identity() const override {
        // The owner and process tell two runs under the same name apart:
        // "org.mpris.MediaPlayer2.vlc@:1.42#4711" becomes another identity once the player
        // restarts on a new connection. Without a known process the "#" part is left out.
        std::string id = m_player.bus_name + "@" + m_player.owner;
        if (m_player.pid) id += "#" + std::to_string(*m_player.pid);
        return id;
    }

    PlatformResult<std::string> source_app_id() override {
        // Tries the desktop entry first, then the display name, and falls back to the bus name
        // when the root properties were not read or hold neither. Empty texts count as missing.
        GVariant* root = m_player.root_properties.get();
        if (auto entry = dict_text(root, "DesktopEntry"); entry && !entry->empty()) return *entry;
        if (auto identity = dict_text(root, "Identity"); identity && !identity->empty()) return *identity;
        // org.mpris.MediaPlayer2.vlc.instance42 -> vlc
        std::string name = m_player.bus_name.substr(std::strlen(kMprisPrefix));
        // Without a dot, find() returns npos and the whole remaining name is kept.
        return name.substr(0, name.find('.'));
    }

    PlatformResult<MediaPlaybackState> playback_info() override {
        GVariant* props = properties();
        MediaPlaybackState state;
        // When no properties have been read yet, or they lack the status, the one the registry
        // tracked from signals and its own look-up is used.
        const std::string status = dict_string(props, "PlaybackStatus").value_or(m_player.status);
        if (status == "Playing") {
            state.status = PlaybackStatus::playing;
        } else if (status == "Paused") {
            state.status = PlaybackStatus::paused;
        } else if (status == "Stopped") {
            state.status = PlaybackStatus::stopped;
        } else {
            // Any other text ends up here, including the empty status of a player that has not
            // told one yet.
            state.status = PlaybackStatus::closed;
        }
        // A player without LoopStatus, or with a value other than these three, leaves the repeat
        // mode at its default.
        if (auto loop = dict_string(props, "LoopStatus")) {
            if (*loop == "Track") state.auto_repeat_mode = std::optional(AutoRepeatMode::track);
            if (*loop == "Playlist") state.auto_repeat_mode = std::optional(AutoRepeatMode::list);
            if (*loop == "None") state.auto_repeat_mode = std::optional(AutoRepeatMode::none);
        }
        state.shuffle_active = dict_bool(props, "Shuffle");
        // A missing CanSeek is reported as false here, although a position request on the same
        // player would still be tried, because capable() takes a missing flag as true.
        state.controls = MediaControlsState{dict_bool(props, "CanSeek").value_or(false)};
        return state;
    }

    PlatformResult<MediaTimelineState> timeline_properties() override {
        GVariant* props = properties();
        MediaTimelineState timeline;
        // Position is optional in MPRIS (players of live streams leave it
        // out): such a player is at the start, not failing every poll.
        timeline.position = std::max<std::int64_t>(dict_integer(props, "Position").value_or(0), 0) * kTicksPerMicrosecond;
        VariantPtr metadata = metadata_of(props);
        // An unknown length becomes 0. A track of three minutes arrives as 180,000,000 and leaves
        // as 1,800,000,000 ticks.
        timeline.end_time = dict_integer(metadata.get(), "mpris:length").value_or(0) * kTicksPerMicrosecond;
        return timeline;
    }

    PlatformResult<Pending<MediaProperties>> request_media_properties() override {
        // The track data came with the manager's read, so no call is made and the request is
        // complete at once. The local reference keeps the metadata alive while the texts are
        // copied out of it.
        VariantPtr metadata = metadata_of(properties());
        MediaProperties media;
        media.title = dict_text(metadata.get(), "xesam:title").value_or("");
        media.artist = dict_text(metadata.get(), "xesam:artist").value_or("");
        media.album_title = dict_text(metadata.get(), "xesam:album").value_or("");
        // A missing or empty address is no error and leaves the thumbnail at its default; only an
        // address of an unsupported kind is reported as one.
        if (auto art = dict_text(metadata.get(), "mpris:artUrl"); art && !art->empty()) {
            if (is_supported_artwork(*art)) {
                media.thumbnail = std::optional(ThumbnailReference{*art});
            } else {
                media.thumbnail = std::unexpected(kUnsupportedArtwork);
            }
        }
        return std::make_unique<ReadyOperation<MediaProperties>>(std::move(media));
    }

    PlatformResult<Pending<bool>> request_toggle_play_pause() override {
        if (!capable("CanControl")) return declined();
        return call_player("PlayPause", nullptr);
    }

    PlatformResult<Pending<bool>> request_skip_next() override {
        if (!capable("CanGoNext")) return declined();
        return call_player("Next", nullptr);
    }

    PlatformResult<Pending<bool>> request_skip_previous() override {
        if (!capable("CanGoPrevious")) return declined();
        return call_player("Previous", nullptr);
    }

    PlatformResult<Pending<bool>> request_auto_repeat_mode(AutoRepeatMode mode) override {
        // LoopStatus is optional in MPRIS, so its presence in the last read shows whether the
        // player can repeat at all. The value does not matter.
        if (!dict_string(properties(), "LoopStatus")) return declined();
        // Every mode other than track and list is sent as "None".
        const char* loop = mode == AutoRepeatMode::track ? "Track" : mode == AutoRepeatMode::list ? "Playlist" : "None";
        return set_property("LoopStatus", g_variant_new_string(loop));
    }

    PlatformResult<Pending<bool>> request_shuffle_active(bool active) override {
        // This tests whether the property exists, not whether it is on: a player whose Shuffle is
        // false holds a value in the optional and passes.
        if (!dict_bool(properties(), "Shuffle")) return declined();
        return set_property("Shuffle", g_variant_new_boolean(active));
    }

    PlatformResult<Pending<bool>> request_playback_position(MediaTicks position) override {
        if (!capable("CanSeek")) return declined();
        VariantPtr metadata = metadata_of(properties());
        auto track = dict_string(metadata.get(), "mpris:trackid");
        // The "o" format below requires a valid object path, so a missing or malformed track id
        // has to be declined before the arguments are built.
        if (!track || !g_variant_is_object_path(track->c_str())) return declined();
        // SetPosition names the track it is meant for, so that a player which has moved on to
        // another track can ignore it. The division drops what is below a microsecond: 25 ticks
        // become 2.
        return call_player("SetPosition", g_variant_new("(ox)", track->c_str(),
                                                        static_cast<gint64>(position / kTicksPerMicrosecond)));
    }

    PlatformResult<Pending<bool>> request_pause() override {
        if (!capable("CanPause")) return declined();
        return call_player("Pause", nullptr);
    }

private:
    // Null until a read of the player interface has been answered; the helpers that take a
    // dictionary treat null as nothing known.
    GVariant* properties() const { return m_player.player_properties.get(); }

    // The result holds its own reference and is empty when there are no properties or Metadata is
    // not a dictionary.
    static VariantPtr metadata_of(GVariant* props) {
        if (!props) return {};
        return VariantPtr(g_variant_lookup_value(props, "Metadata", G_VARIANT_TYPE_VARDICT));
    }

    // Capabilities a player leaves out are taken as given.
    bool capable(const char* flag) const { return dict_bool(properties(), flag).value_or(true); }

    // Completes with false instead of failing, so a caller can tell a player that does not offer
    // the action from a call that went wrong.
    static PlatformResult<Pending<bool>> declined() { return std::make_unique<ReadyOperation<bool>>(false); }

    // What a command changes is read afresh by the next request, never taken
    // from a read made before it.
    PlatformResult<Pending<bool>> call_player(const char* method, GVariant* parameters) {
        // This moves the player's change time past its last read. Reuse needs all players to be
        // fresh, so one command makes the next manager request read every player again.
        m_registry->mark_changed(m_player.bus_name);
        return std::make_unique<PlayerRequest>(m_bus, m_player.owner, kPlayerInterface, method, parameters);
    }

    PlatformResult<Pending<bool>> set_property(const char* name, GVariant* value) {
        m_registry->mark_changed(m_player.bus_name);
        // Property writes go to the standard properties interface, with the player interface as
        // the first argument. The "v" in the format wraps the value in a variant, so callers pass
        // it bare.
        return std::make_unique<PlayerRequest>(m_bus, m_player.owner, kPropertiesInterface, "Set",
                                               g_variant_new("(ssv)", kPlayerInterface, name, value));
    }

    // A session that is still held keeps the registry alive, and with it the thread that follows
    // the players.
    std::shared_ptr<MprisRegistry> m_registry;
    GDBusConnection* m_bus;
    MprisPlayer m_player;
};

class MprisSessionList final : public MediaSessionList {
public:
    explicit MprisSessionList(std::vector<std::shared_ptr<MediaSession>> sessions) : m_sessions(std::move(sessions)) {}
    PlatformResult<std::size_t> size() override { return m_sessions.size(); }
    PlatformResult<std::shared_ptr<MediaSession>> at(std::size_t index) override {
        // An index past the end gives a null session, not an error, so the result must be checked
        // for both.
        if (index >= m_sessions.size()) return std::shared_ptr<MediaSession>{};
        return m_sessions[index];
    }

private:
    std::vector<std::shared_ptr<MediaSession>> m_sessions;
};

// Holds the sessions of one completed request. The current session is one of the objects in the
// list, or null when there are no players.
class MprisSessionManager final : public MediaSessionManager {
public:
    MprisSessionManager(std::vector<std::shared_ptr<MediaSession>> sessions, std::shared_ptr<MediaSession> current)
        : m_sessions(std::move(sessions)), m_current(std::move(current)) {}
    PlatformResult<std::shared_ptr<MediaSession>> current_session() override { return m_current; }
    PlatformResult<std::shared_ptr<MediaSessionList>> sessions() override {
        return std::make_shared<MprisSessionList>(m_sessions);
    }

private:
    std::vector<std::shared_ptr<MediaSession>> m_sessions;
    std::shared_ptr<MediaSession> m_current;
};

// The most recently playing player, else the most recently paused one, else
// the first one found.
std::optional<std::size_t> current_player(const std::vector<MprisPlayer>& players) {
    std::optional<std::size_t> best;
    // One pass over the players, keeping the eligible one with the highest stamp. With two playing
    // since 4 and 9 the second wins; on equal stamps the earlier entry stays, because the
    // comparison is strict.
    auto pick = [&](auto&& eligible, auto&& stamp) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (eligible(players[i]) && (!best || stamp(players[i]) > stamp(players[*best]))) best = i;
        }
    };
    pick([](const MprisPlayer& p) { return p.status == "Playing"; }, [](const MprisPlayer& p) { return p.playing_since; });
    // Paused players are considered only if nothing plays, however recently they were paused.
    if (!best) {
        pick([](const MprisPlayer& p) { return p.status == "Paused"; }, [](const MprisPlayer& p) { return p.paused_since; });
    }
    // "First found" holds because the caller passes the players sorted by the order they were seen
    // in.
    if (!best && !players.empty()) best = 0;
    return best;
}

// Reads every player's properties afresh, then describes the sessions. One
// media poll asks three times in a row (the session, its timeline, its
// playback state) within milliseconds; a read that recent, with nothing
// announced or sent since, is answered again instead of asking every player
// twice more.
class SessionManagerRequest final : public PendingOperation<std::shared_ptr<MediaSessionManager>> {
public:
    explicit SessionManagerRequest(std::shared_ptr<MprisRegistry> registry) : m_registry(std::move(registry)) {}

    PlatformResult<OperationStatus> status() override {
        // Until the first scan is over the list of players may be incomplete. Nothing is started
        // yet, so a later poll begins the read.
        if (!m_registry->ready()) return OperationStatus::started;
        if (!m_started) {
            // status() is polled repeatedly; the flag makes sure the decision and the calls below
            // happen once.
            m_started = true;
            // With m_reads left empty, results() records nothing and describes the players from
            // what the registry already holds.
            if (m_registry->reads_are_fresh(kReadReuse)) return OperationStatus::completed;
            // Taken before the first call is sent: a change announced while the read is under way
            // then has a later time than the read, which is not counted as fresh afterwards.
            m_read_started = std::chrono::steady_clock::now();
            // Two calls go out per player, and all are started before any is waited for. Three
            // players mean six calls that share roughly one timeout instead of adding up six.
            for (const auto& player : m_registry->players()) {
                m_reads.push_back(Read{
                    player.bus_name,
                    m_batch.start(m_registry->bus(), player.owner.c_str(), kMprisPath, kPropertiesInterface, "GetAll",
                                  g_variant_new("(s)", kPlayerInterface), kPropertiesTimeoutMs),
                    m_batch.start(m_registry->bus(), player.owner.c_str(), kMprisPath, kPropertiesInterface, "GetAll",
                                  g_variant_new("(s)", kRootInterface), kPropertiesTimeoutMs),
                });
            }
        }
        // Completed means no call is outstanding, even if some failed; results() deals with
        // failures player by player.
        return m_batch.poll() ? OperationStatus::completed : OperationStatus::started;
    }

    PlatformResult<std::shared_ptr<MediaSessionManager>> results() override {
        for (const auto& read : m_reads) {
            auto unpack = [&](std::size_t index) -> GVariant* {
                auto reply = m_batch.reply(index);
                // A GetAll reply is a tuple whose only member is the dictionary. A failed call
                // becomes null, which tells the registry to keep what it read before.
                return reply ? g_variant_get_child_value(*reply, 0) : nullptr;
            };
            VariantPtr player(unpack(read.player_call));
            VariantPtr root(unpack(read.root_call));
            m_registry->record_properties(read.bus_name, player.get(), root.get(), m_read_started);
        }
        // Fetched after recording, so the copies carry the new properties, and players that came
        // or went during the read are taken into account.
        std::vector<MprisPlayer> players = m_registry->players();
        std::sort(players.begin(), players.end(),
                  [](const MprisPlayer& a, const MprisPlayer& b) { return a.seen_order < b.seen_order; });
        std::vector<std::shared_ptr<MediaSession>> sessions;
        for (const auto& player : players) sessions.push_back(std::make_shared<MprisSession>(m_registry, player));
        std::shared_ptr<MediaSession> current;
        // The index fits both lists, since the sessions were made from the sorted players one by
        // one.
        if (auto index = current_player(players)) current = sessions[*index];
        return std::make_shared<MprisSessionManager>(std::move(sessions), std::move(current));
    }

private:
    // Ties a player's name to the positions of its two calls in m_batch, by which the replies are
    // found later.
    struct Read {
        std::string bus_name;
        std::size_t player_call;
        std::size_t root_call;
    };
    std::shared_ptr<MprisRegistry> m_registry;
    DbusCallBatch m_batch;
    std::vector<Read> m_reads;
    std::chrono::steady_clock::time_point m_read_started{};
    bool m_started = false;
};

class MprisMediaPort final : public MediaPort {
public:
    // Starts following the players early, so the first scan may be done by the time of the first
    // request. A failure is dropped here because every request tries again.
    MprisMediaPort() { (void)registry(); }

    PlatformResult<Pending<std::shared_ptr<MediaSessionManager>>> request_session_manager() override {
        auto current = registry();
        if (!current) return std::unexpected(current.error());
        return std::make_unique<SessionManagerRequest>(std::move(*current));
    }

private:
    // Follows the players from the first time the bus can be reached.
    PlatformResult<std::shared_ptr<MprisRegistry>> registry() {
        // Creation happens under the lock, so requests from several threads share one registry
        // instead of starting a thread each.
        std::lock_guard lock(m_mutex);
        if (!m_registry) {
            auto bus = session_bus();
            // m_registry stays empty on failure, so the next call tries the bus again.
            if (!bus) return std::unexpected(bus.error());
            m_registry = std::make_shared<MprisRegistry>(*bus);
        }
        return m_registry;
    }

    std::mutex m_mutex;
    std::shared_ptr<MprisRegistry> m_registry;
};

}  // namespace

std::shared_ptr<MediaPort> make_linux_media_port() {
    return std::make_shared<MprisMediaPort>();
}

}  // namespace torvel::linux_platform
