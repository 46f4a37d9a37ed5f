/*
 * Opens GTK native file choosers for the page's open and save requests and resolves each request
 * with a JSON text: one path, a list of paths, or null. run builds the chooser from the options
 * (title, multiple, filters, defaultPath), unless the test environment variable supplies a fixed
 * answer, which resolves at once. A heap-allocated Pending record carries the chooser and the
 * resolver to on_response, which resolves the request and then frees both.
 */
#include "app/dialogs.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "bridge/dialog_test_answer.hpp"
#include "common/log.hpp"

namespace tv::app {

namespace {

// Created in run and deleted in on_response, so it lives exactly as long as the open dialog.
struct Pending {
  GtkFileChooserNative* native;
  Resolver resolver;
  bool multiple;
};

// A missing key or a value of another JSON type gives the empty string; flag_option likewise gives
// false.
std::string text_option(const nlohmann::json& options, const char* key) {
  auto it = options.find(key);
  return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_option(const nlohmann::json& options, const char* key) {
  auto it = options.find(key);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// "*.mid" matching either case, since users' files are named both ways.
std::string any_case_pattern(const std::string& extension) {
  // Each letter becomes a bracket of both cases and other characters are copied: "mid" gives
  // "*.[mM][iI][dD]" and "mp3" gives "*.[mM][pP]3".
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_option(f, "name").c_str());
    // Extensions are given without the dot; a lone "*" is passed as the match-all pattern and
    // non-string entries are skipped.
    for (const auto& ext : f.value("extensions", nlohmann::json::array())) {
      if (!ext.is_string()) continue;
      std::string e = ext.get<std::string>();
      gtk_file_filter_add_pattern(filter, e == "*" ? "*" : any_case_pattern(e).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// An existing folder becomes the starting folder. Otherwise the parent folder is used if it
// exists, and a save also prefills the name: "/tmp/x/song.mid" with /tmp/x present opens /tmp/x
// with "song.mid" filled in.
void set_default_path(GtkFileChooser* chooser, const std::string& path, bool saving) {
  if (path.empty()) return;
  std::filesystem::path p(path);
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    gtk_file_chooser_set_current_folder(chooser, p.c_str());
    return;
  }
  if (p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), ec)) {
    gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
  }
  if (saving) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
}

nlohmann::json chosen(GtkFileChooser* chooser, bool multiple) {
  // Each returned name is copied and then freed, and the list itself is freed after the loop.
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  nlohmann::json list = nlohmann::json::array();
  for (GSList* it = files; it; it = it->next) {
    list.push_back(std::string(static_cast<char*>(it->data)));
    g_free(it->data);
  }
  g_slist_free(files);
  // No selection gives null; a multiple-choice dialog answers the whole array and a single one
  // only its first entry.
  if (list.empty()) return nullptr;
  return multiple ? list : list[0];
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  nlohmann::json answer =
      response == GTK_RESPONSE_ACCEPT ? chosen(GTK_FILE_CHOOSER(dialog), pending->multiple) : nlohmann::json(nullptr);
  pending->resolver.resolve(to_json_text(answer));
  // Drops the reference taken in run when the chooser was created; Pending is deleted afterwards
  // because it still holds the pointer.
  g_object_unref(pending->native);
  delete pending;
}

void run(GtkWindow* parent, GtkFileChooserAction action, const nlohmann::json& options, Resolver resolver) {
  bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  std::string title = text_option(options, "title");
  // The multiple flag counts only when not saving, matching what the real dialog would allow.
  if (auto fixed = test_dialog_answer(std::getenv(kTestDialogAnswerEnv), !saving && flag_option(options, "multiple"))) {
    log::warn(log::kShellTarget, "dialog \"{}\" answered by {}: {}", title, kTestDialogAnswerEnv, fixed->dump());
    resolver.resolve(to_json_text(*fixed));
    return;
  }
  GtkFileChooserNative* native = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), parent, action,
                                                             saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  bool multiple = !saving && flag_option(options, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  // A save dialog asks before replacing an existing file.
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, options);
  set_default_path(chooser, text_option(options, "defaultPath"), saving);
  auto* pending = new Pending{native, std::move(resolver), multiple};
  g_signal_connect(native, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace

void GtkDialogs::open(const nlohmann::json& options, Resolver resolver) {
  // The "directory" flag turns the open dialog into folder selection.
  auto action =
      flag_option(options, "directory") ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  run(parent_, action, options, std::move(resolver));
}

void GtkDialogs::save(const nlohmann::json& options, Resolver resolver) {
  run(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, options, std::move(resolver));
}

}  // namespace tv::app
