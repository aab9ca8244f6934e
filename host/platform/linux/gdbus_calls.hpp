#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel::linux_platform {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

// Takes a floating or full reference into an owner.
[[nodiscard]] inline VariantPtr own_variant(GVariant* value) {
    return VariantPtr(value ? g_variant_ref_sink(value) : nullptr);
}

// A GLib failure as a port error: the message as GLib wrote it, with a code
// for the kind of failure (time-out, not found, denied, anything else).
[[nodiscard]] PlatformError platform_error_from(const GError* error);

// The session bus every desktop service is on; shared and never closed.
[[nodiscard]] PlatformResult<GDBusConnection*> session_bus();

// D-Bus calls started together and finished by polling, never by blocking:
// each poll dispatches whatever replies have arrived on a private main
// context of its own. Polls must come from the thread that started the
// calls. Unfinished calls are cancelled when the batch goes away.
class DbusCallBatch {
public:
    DbusCallBatch();
    ~DbusCallBatch();
    DbusCallBatch(const DbusCallBatch&) = delete;
    DbusCallBatch& operator=(const DbusCallBatch&) = delete;

    // Starts a call and answers its index; `parameters` may be floating.
    std::size_t start(GDBusConnection* connection, const char* destination, const char* path,
                      const char* interface_name, const char* method, GVariant* parameters, int timeout_ms);

    // Dispatches arrived replies; true when every call has finished.
    bool poll();
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool finished(std::size_t index) const;
    // The reply of a finished call, or its error.
    [[nodiscard]] PlatformResult<GVariant*> reply(std::size_t index) const;

private:
    struct Call;
    struct State;
    std::shared_ptr<State> m_state;
};

// The text of a string (or object path) variant entry of an a{sv} dictionary.
[[nodiscard]] std::optional<std::string> dict_string(GVariant* dict, const char* key);

}  // namespace torvel::linux_platform
