#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/event_sink.hpp"
#include "core/runtime.hpp"
#include "platform/linux/window_shell.hpp"

namespace torvel::linux_platform {

// The page's message handler name: window.webkit.messageHandlers.torvel.
inline constexpr const char* kMessageHandlerName = "torvel";

// Answers the page's postMessage({cmd, args}) promises through `handler`
// (resolved with the command's JSON result, rejected with its error text).
// The handler pointer must outlive the content manager's signal connection.
void install_page_requests(WebKitUserContentManager* manager, PageRequestHandler* handler);

// Host events for the page: each one becomes a call of
// window.__torvelEmit?.(NAME_JSON, PAYLOAD_JSON) evaluated on the main thread,
// in the order emit() was called; nothing waits for the page.
class PageEvents : public EventSink {
public:
    PageEvents(WebKitWebView* view, Runtime& runtime);
    ~PageEvents() override;
    void emit(std::string_view name, const Json& payload) override;

private:
    std::shared_ptr<WebKitWebView> m_view;
    Runtime& m_runtime;
};

}  // namespace torvel::linux_platform
