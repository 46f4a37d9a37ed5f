#include "app/host_channel.hpp"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/main_thread.hpp"
#include "app/schemes.hpp"
#include "bridge/answer_pieces.hpp"
#include "common/log.hpp"

namespace tv::app {

namespace {

constexpr const char* kChannel = "tvhost";
constexpr const char* kTestChannel = "tvtest";

WebKitWebView* g_view = nullptr;  // main thread only; cleared when the view goes away
// Main thread only. Never destroyed: the replies it may hold are not let go after the web view is gone.
AnswerPieces& g_answers = *new AnswerPieces;

void add_script(WebKitUserContentManager* content, std::string_view source, WebKitUserScriptInjectionTime when,
                const char* world = nullptr) {
  std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, world, nullptr,
                                               nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

std::string value_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  gchar* text = jsc_value_to_string(value);
  std::string out(text ? text : "");
  g_free(text);
  return out;
}

// The way back to the page's message: its reply, answered on the main thread and let go there.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    dispatch([reply = reply_, context = context_] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const std::string& text) const {
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// A call of the page: answered through the message's own reply, "<callback id>,<value>", which the page's relay
// hands to its bridge; a long answer is fetched by the relay from the loopback listener, or comes in pieces, the relay
// asking for each next one (AnswerPieces). Answers and events both reach the page from the main thread, in the order
// they were made, but for long answers: answers of other threads and events may pass them.
gboolean on_host_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* router = static_cast<HostRouter*>(data);
  const char* uri = g_view ? webkit_web_view_get_uri(g_view) : nullptr;
  if (!is_own_page(uri)) {
    log::warn(log::kShellTarget, "host message from {} ignored: not the program's page", uri ? uri : "nowhere");
    return FALSE;
  }
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  auto send = [pending](const std::string& text) { pending->send(text); };
  std::string message = value_text(value);
  if (g_answers.relay_message(message, send)) return TRUE;
  router->on_page_message(message, Caller{.local = true, .url = uri}, [send](std::uint32_t callback, JsonText json) {
    dispatch([send, queue = std::this_thread::get_id(), text = answer_text(callback, json.view())]() mutable {
      g_answers.answer(queue, std::move(text), send);
    });
  });
  return TRUE;
}

void on_test_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  log::info(log::kShellTarget, "page-test {}", value_text(webkit_javascript_result_get_js_value(result)));
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED) return;
  g_answers.clear();
  static_cast<HostRouter*>(data)->page_reloaded();
}

}  // namespace

bool is_own_page(const char* uri) {
  std::string_view origin = kPageOrigin;
  return uri && std::string_view(uri).starts_with(origin) &&
         std::string_view(uri).substr(origin.size()).starts_with("/");
}

void install_host_channel(WebKitUserContentManager* content, const PageScripts& scripts, HostRouter& router) {
  add_script(content, scripts.relay, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kHostWorld);
  add_script(content, scripts.file_inputs, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kHostWorld);
  for (auto s : scripts.bridge) add_script(content, s, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  for (auto s : scripts.global_api) add_script(content, s, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  for (auto s : scripts.plugin_page) add_script(content, s, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  g_signal_connect(content, "script-message-with-reply-received::tvhost", G_CALLBACK(on_host_message), &router);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, kHostWorld);
}

void attach_web_view(WebKitWebView* view, HostRouter& router) {
  g_view = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&g_view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &router);
}

void send_long_answers_through(assets::LoopbackListener& listener) {
  g_answers.set_outlet({.shelve =
                            [&listener](std::uint64_t token, AnswerPieces::Body body) {
                              listener.shelf().put(token, std::move(body));
                              return listener.answer_url(token);
                            },
                        .drop = [&listener](std::uint64_t token) { listener.shelf().drop(token); }});
}

ScriptSink page_script_sink() {
  return [](std::string script) {
    dispatch([script = std::move(script)] {
      if (!g_view || !is_own_page(webkit_web_view_get_uri(g_view))) return;
      webkit_web_view_evaluate_javascript(g_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    });
  };
}

void install_test_script(WebKitUserContentManager* content) {
  const char* path = std::getenv("TOVALUNE_TEST_SCRIPT");
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    log::warn(log::kShellTarget, "test script {} cannot be read", path);
    return;
  }
  add_script(content, text.str(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  g_signal_connect(content, "script-message-received::tvtest", G_CALLBACK(on_test_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, kTestChannel);
  log::info(log::kShellTarget, "test script {} runs in the page", path);
}

}  // namespace tv::app
