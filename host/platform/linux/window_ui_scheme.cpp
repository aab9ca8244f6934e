#include "platform/linux/window_ui_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "core/ui_assets.hpp"

namespace torvel::linux_platform {

namespace {

void finish(WebKitURISchemeRequest* request, int status, std::string_view body, std::string_view content_type) {
    // The bodies are the executable's own read-only data (or literals), so
    // the stream can point at them without copying or freeing.
    GInputStream* stream = g_memory_input_stream_new_from_data(body.data(), static_cast<gssize>(body.size()), nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    const std::string type(content_type);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    const std::string policy(kContentSecurityPolicy);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    auto find_asset = reinterpret_cast<UiAssetFinder>(data);
    // Only the application's own host exists on the scheme.
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const std::string_view origin(kUiOrigin);
    const std::string_view requested(uri != nullptr ? uri : "");
    const bool own_origin = requested.starts_with(origin) &&
                            (requested.size() == origin.size() || requested[origin.size()] == '/');
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = own_origin && path != nullptr ? find_asset(path) : std::nullopt;
    if (!asset) {
        finish(request, 404, "Not found", "text/plain; charset=utf-8");
        return;
    }
    finish(request, 200, asset->bytes, asset->content_type);
}

}  // namespace

void register_ui_scheme(WebKitWebContext* context, UiAssetFinder find_asset) {
    webkit_web_context_register_uri_scheme(context, kUiScheme, serve, reinterpret_cast<gpointer>(find_asset), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // A secure origin gets the web platform's secure-context features
    // (notifications among them); CORS lets module scripts load from it.
    webkit_security_manager_register_uri_scheme_as_secure(security, kUiScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kUiScheme);
}

}  // namespace torvel::linux_platform
