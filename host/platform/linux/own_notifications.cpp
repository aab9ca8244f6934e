/*
 * Marks outgoing notifications with a desktop entry and this process's id, and recognises them
 * again by the sender's bus name or, failing that, by the process id hint; both sides must use the
 * same "sender-pid" key.
 */
#include "platform/linux/own_notifications.hpp"

#include <unistd.h>

#include <cstdint>
#include <optional>

#include "core/data_folder.hpp"

namespace torvel::linux_platform {

namespace {

// Senders write the process id hint in whichever integer type they like.
std::optional<std::int64_t> integer_hint(GVariant* hints, const char* key) {
    // g_variant_lookup_value takes only dictionaries, so null or differently typed hints count as
    // having no hint.
    if (hints == nullptr || !g_variant_is_of_type(hints, G_VARIANT_TYPE("a{sv}"))) return std::nullopt;
    // With no expected type given, a value of whatever type comes back as a new reference,
    // released below.
    GVariant* value = g_variant_lookup_value(hints, key, nullptr);
    if (value == nullptr) return std::nullopt;
    std::optional<std::int64_t> number;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) number = g_variant_get_int64(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64)) number = static_cast<std::int64_t>(g_variant_get_uint64(value));
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) number = g_variant_get_int32(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) number = g_variant_get_uint32(value);
    g_variant_unref(value);
    return number;
}

}  // namespace

void add_own_notification_hints(GVariantBuilder* hints) {
    g_variant_builder_add(hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntryId));
    g_variant_builder_add(hints, "{sv}", "sender-pid", g_variant_new_int64(getpid()));
}

bool is_own_notification(GVariant* hints, const char* sender, std::string_view own_bus_name) {
    if (sender != nullptr && !own_bus_name.empty() && own_bus_name == sender) return true;
    // A missing hint gives an empty optional, which never equals a filled one.
    return integer_hint(hints, "sender-pid") == std::optional<std::int64_t>(getpid());
}

}  // namespace torvel::linux_platform
