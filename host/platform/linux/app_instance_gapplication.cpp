#include "platform/linux/app_instance_gapplication.hpp"

#include <gio/gio.h>

#include <string>

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kRegistrationFailed = 1;

// GApplication gives later starts of the program to the first one: the first
// to register owns the application's name on the session bus and exports its
// actions there; every later one finds the name taken, forwards "activate" to
// the owner and ends. The owner's main loop stays GTK's; GApplication only
// needs the default main context, which that loop runs.
class GApplicationInstance final : public AppInstancePort {
public:
    explicit GApplicationInstance(std::function<void(int)> quit) : m_quit(std::move(quit)) {
        m_application = g_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS);
        g_signal_connect(m_application, "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                             auto* instance = static_cast<GApplicationInstance*>(self);
                             if (instance->m_requests.activate) instance->m_requests.activate();
                         }),
                         this);
    }

    ~GApplicationInstance() override {
        if (m_quit_source != 0) g_source_remove(m_quit_source);
        g_object_unref(m_application);
    }

    void set_requests(InstanceRequests requests) override { m_requests = std::move(requests); }

    PlatformResult<InstanceRole> claim(std::span<const std::string_view> actions) override {
        for (const auto name : actions) {
            const std::string action_name(name);
            GSimpleAction* action = g_simple_action_new(action_name.c_str(), nullptr);
            g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction* chosen, GVariant*, gpointer self) {
                                 auto* instance = static_cast<GApplicationInstance*>(self);
                                 const std::string chosen_name = g_action_get_name(G_ACTION(chosen));
                                 if (instance->m_requests.action) instance->m_requests.action(chosen_name);
                             }),
                             this);
            g_action_map_add_action(G_ACTION_MAP(m_application), G_ACTION(action));
            g_object_unref(action);
        }

        GError* error = nullptr;
        if (!g_application_register(m_application, nullptr, &error)) {
            // No session bus (a bare virtual display, a service account): there
            // is no session to be unique in, and TORVEL runs as it always did.
            std::string message = error != nullptr ? error->message : "unknown error";
            g_clear_error(&error);
            return platform_failure(kRegistrationFailed, "Failed to register on the session bus: " + message);
        }
        if (g_application_get_dbus_connection(m_application) == nullptr) return InstanceRole::alone;
        if (!g_application_get_is_remote(m_application)) return InstanceRole::primary;

        // Another process owns the name: ask it to activate and make sure the
        // request has left before this process ends.
        g_application_activate(m_application);
        if (GDBusConnection* bus = g_application_get_dbus_connection(m_application)) {
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        }
        return InstanceRole::handed_over;
    }

    void quit_soon() override {
        if (m_quit_source != 0) return;
        // The request that asked to quit has been answered by now; the answer
        // is written out before the process ends, so the caller sees it.
        m_quit_source = g_idle_add(+[](gpointer self) -> gboolean {
                                       auto* instance = static_cast<GApplicationInstance*>(self);
                                       instance->m_quit_source = 0;
                                       if (GDBusConnection* bus = g_application_get_dbus_connection(instance->m_application)) {
                                           g_dbus_connection_flush_sync(bus, nullptr, nullptr);
                                       }
                                       instance->m_quit(0);
                                       return G_SOURCE_REMOVE;
                                   },
                                   this);
    }

private:
    GApplication* m_application = nullptr;
    std::function<void(int)> m_quit;
    InstanceRequests m_requests;
    guint m_quit_source = 0;
};

}  // namespace

std::shared_ptr<AppInstancePort> make_gapplication_instance_port(std::function<void(int)> quit) {
    return std::make_shared<GApplicationInstance>(std::move(quit));
}

}  // namespace torvel::linux_platform
