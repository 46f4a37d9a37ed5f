/*
 * Routes a folder input's chooser to the native folder dialog. The page's script posts the kind of
 * file input clicked on the tvfileinput channel, and that kind is kept as a flag on the view. The
 * chooser request that follows uses up the flag: a folder request is held, with a reference, until
 * the dialog answers; any other request goes on to WebKit's own chooser.
 */
#include "app/folder_inputs.hpp"

#include <string>

#include "app/host_channel.hpp"
#include "common/log.hpp"

namespace tv::app {

namespace {

constexpr const char* kChannel = "tvfileinput";
// Key under which the state hangs on the view; the state is deleted when the view lets go of its
// data.
constexpr const char* kStateKey = "tovalune-folder-inputs";

// Per web view: the kind of the file input clicked last, which the chooser request that follows the click is for.
struct FolderInputs {
  GtkDialogs* dialogs;
  bool folder_clicked = false;
};

FolderInputs* state_of(gpointer view) {
  return static_cast<FolderInputs*>(g_object_get_data(G_OBJECT(view), kStateKey));
}

void on_file_input_clicked(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  // Messages that come while another page is shown leave the flag as it was.
  if (!is_own_page(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)))) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* kind = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  // A value that is not a string, or any text other than "folder", clears the flag.
  state_of(view)->folder_clicked = kind && std::string(kind) == "folder";
  g_free(kind);
}

// The answer of the folder dialog (a path, or null when cancelled) given to the request, which is let go here.
void answer_request(WebKitFileChooserRequest* request, bool ok, const JsonText& answer) {
  auto value = nlohmann::json::parse(answer.view(), nullptr, false);
  // An empty path is treated the same as a cancelled dialog.
  if (ok && value.is_string() && !value.get<std::string>().empty()) {
    std::string path = value.get<std::string>();
    const gchar* files[] = {path.c_str(), nullptr};
    log::info(log::kShellTarget, "folder input: {}", path);
    webkit_file_chooser_request_select_files(request, files);
  } else {
    webkit_file_chooser_request_cancel(request);
  }
  // Drops the reference taken in on_run_file_chooser.
  g_object_unref(request);
}

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  FolderInputs* state = state_of(view);
  const bool folder = state->folder_clicked;
  // The flag is cleared before it is checked, so one click answers at most one chooser.
  state->folder_clicked = false;
  // FALSE lets WebKit show its own file chooser.
  if (!folder) return FALSE;
  g_object_ref(request);
  nlohmann::json options = {{"title", "Select Folder"}, {"directory", true}, {"multiple", false}};
  state->dialogs->open(
      options, Resolver("folder input", [request](bool ok, JsonText answer) { answer_request(request, ok, answer); }));
  return TRUE;
}

}  // namespace

void answer_folder_inputs(WebKitWebView* view, WebKitUserContentManager* content, const char* world,
                          GtkDialogs& dialogs) {
  g_object_set_data_full(G_OBJECT(view), kStateKey, new FolderInputs{.dialogs = &dialogs},
                         [](gpointer p) { delete static_cast<FolderInputs*>(p); });
  std::string signal = std::string("script-message-received::") + kChannel;
  // The connection is tied to the view, so it ends when the view is finalized.
  g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_file_input_clicked), view, GConnectFlags{});
  webkit_user_content_manager_register_script_message_handler_in_world(content, kChannel, world);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), nullptr);
}

}  // namespace tv::app
