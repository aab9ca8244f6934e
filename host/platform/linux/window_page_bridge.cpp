#include "platform/linux/window_page_bridge.hpp"

#include <string>

#include "core/json_limits.hpp"

namespace torvel::linux_platform {

namespace {

// Text the page can parse whatever the strings hold: non-ASCII is escaped
// (so U+2028 and friends are safe in a script), and invalid UTF-8 from the
// system is replaced instead of failing the whole answer.
std::string json_text(const Json& value) {
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The page's one pending promise; it is settled at most once, and released
// (resolving to undefined) if nobody settles it.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    bool settled = false;

    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
    ~PendingReply() {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }

    void settle(const CommandResult& result) {
        if (settled) return;
        settled = true;
        if (!result) {
            webkit_script_message_reply_return_error_message(reply, result.error().c_str());
            return;
        }
        const std::string text = json_text(*result);
        JSCValue* value = result->is_null() ? jsc_value_new_null(context) : jsc_value_new_from_json(context, text.c_str());
        if (value == nullptr) value = jsc_value_new_null(context);
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }
};

gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* handler = static_cast<PageRequestHandler*>(data);
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));

    Json request;
    if (jsc_value_is_object(message)) {
        gchar* text = jsc_value_to_json(message, 0);
        if (text != nullptr) {
            auto problem = json_limit_problem(text, JsonLimits{.max_bytes = kRequestSizeLimit});
            if (!problem) request = Json::parse(text, nullptr, false);
            g_free(text);
            if (problem) {
                pending->settle(std::unexpected("Request refused: " + *problem));
                return TRUE;
            }
        }
    }
    auto command = request.is_object() ? request.find("cmd") : request.end();
    if (!request.is_object() || command == request.end() || !command->is_string()) {
        pending->settle(std::unexpected(std::string("Malformed request: expected {cmd, args}")));
        return TRUE;
    }
    Json args = Json::object();
    if (auto found = request.find("args"); found != request.end() && !found->is_null()) args = *found;

    if (!*handler) {
        pending->settle(std::unexpected(std::string("The host is not ready")));
        return TRUE;
    }
    (*handler)(command->get<std::string>(), std::move(args),
               [pending](CommandResult result) { pending->settle(result); });
    return TRUE;
}

}  // namespace

void install_page_requests(WebKitUserContentManager* manager, PageRequestHandler* handler) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandlerName, nullptr);
    const std::string signal = std::string("script-message-with-reply-received::") + kMessageHandlerName;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_request), handler);
}

PageEvents::PageEvents(WebKitWebView* view, Runtime& runtime)
    : m_view(WEBKIT_WEB_VIEW(g_object_ref(view)), [](WebKitWebView* v) { g_object_unref(v); }), m_runtime(runtime) {}

PageEvents::~PageEvents() = default;

void PageEvents::emit(std::string_view name, const Json& payload) {
    std::string script = "window.__torvelEmit?.(" + json_text(Json(std::string(name))) + ", " + json_text(payload) + ")";
    // Always through the main loop, also from the main thread, so events
    // from every thread reach the page in the order they were emitted.
    m_runtime.post_to_main([view = m_view, script = std::move(script)] {
        webkit_web_view_evaluate_javascript(view.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    });
}

}  // namespace torvel::linux_platform
