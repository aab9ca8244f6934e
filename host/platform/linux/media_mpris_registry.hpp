#pragma once

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel::linux_platform {

using SharedVariant = std::shared_ptr<GVariant>;

// What is known of one MPRIS player (one org.mpris.MediaPlayer2.* name).
struct MprisPlayer {
    std::string bus_name;
    std::string owner;  // the unique connection name calls go to
    std::optional<std::uint32_t> pid;
    std::string status;  // "Playing", "Paused", "Stopped" or "" when unknown
    std::uint64_t seen_order = 0;
    std::uint64_t playing_since = 0;  // when it last started playing (event order); 0: never seen playing
    std::uint64_t paused_since = 0;
    // Last properties read (a{sv}) of the player and root interfaces.
    SharedVariant player_properties;
    SharedVariant root_properties;
    // When the last complete read of both started, and when the player last
    // announced a change or was sent a command.
    std::optional<std::chrono::steady_clock::time_point> read_started;
    std::chrono::steady_clock::time_point changed_at{};
};

// Follows the MPRIS players on the session bus from a thread of its own:
// players come and go with their bus names, and their playback status
// changes are stamped in order so the most recently playing player can be
// told apart. Nothing here blocks a caller.
class MprisRegistry {
public:
    explicit MprisRegistry(GDBusConnection* bus);
    ~MprisRegistry();
    MprisRegistry(const MprisRegistry&) = delete;
    MprisRegistry& operator=(const MprisRegistry&) = delete;

    [[nodiscard]] GDBusConnection* bus() const { return m_bus; }
    // The first scan of the bus has finished.
    [[nodiscard]] bool ready() const { return m_ready.load(); }
    [[nodiscard]] std::vector<MprisPlayer> players() const;
    // Records freshly read properties of a player (either may be null), read
    // by calls made at `started`.
    void record_properties(const std::string& bus_name, GVariant* player_properties, GVariant* root_properties,
                           std::chrono::steady_clock::time_point started);
    // Whether every player's last read started at most `age` ago, after its
    // last change: such a read still tells its state. False with no players.
    [[nodiscard]] bool reads_are_fresh(std::chrono::milliseconds age) const;
    // A command was sent to the player: the next request reads it again.
    void mark_changed(const std::string& bus_name);

private:
    void run();
    void scan();
    void add_player(const std::string& bus_name, const std::string& owner);
    void remove_player(const std::string& bus_name);
    void update_status(MprisPlayer& player, const std::string& status);
    void on_properties_changed(const std::string& sender, GVariant* changed);

    GDBusConnection* m_bus;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::atomic<bool> m_ready{false};
    mutable std::mutex m_mutex;
    std::vector<MprisPlayer> m_players;
    std::uint64_t m_sequence = 0;
    std::thread m_thread;
};

[[nodiscard]] SharedVariant share_variant(GVariant* value);

}  // namespace torvel::linux_platform
