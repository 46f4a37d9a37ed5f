#pragma once
// The page's way to the host: the script message channel of the web view, the host scripts put into every load of
// the program's own page, answers sent back as the replies of the page's messages and events evaluated in the page,
// both from the GTK main thread. Only the page served by the program's scheme is answered.
#include <webkit2/webkit2.h>

#include <string>

#include "assets/loopback_listener.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/host_router.hpp"
#include "context/host_scripts.hpp"

namespace tv::app {

// The script world of the host's own scripts in the page, apart from the page's scripts.
inline constexpr const char* kHostWorld = "tovalune-host";

// Adds the host scripts and the message channel to `content`. The router must outlive the web view.
void install_host_channel(WebKitUserContentManager* content, const PageScripts& scripts, HostRouter& router);

// Connects the web view: events go to it while it shows the program's page; a new load forgets the page's listeners.
void attach_web_view(WebKitWebView* view, HostRouter& router);

// From now on long answers wait on `listener`'s shelf for the page to fetch them, so that their bodies reach the page
// without the main thread. The listener must outlive the web view.
void send_long_answers_through(assets::LoopbackListener& listener);

// Evaluates scripts in the attached page, from any thread.
ScriptSink page_script_sink();

// Whether `uri` is a page of the program's own scheme.
bool is_own_page(const char* uri);

// When TOVALUNE_TEST_SCRIPT names a file, runs it in the page after it loaded; the script reports through
// window.webkit.messageHandlers.tvtest.postMessage(text), each text logged as "page-test <text>".
void install_test_script(WebKitUserContentManager* content);

}  // namespace tv::app
