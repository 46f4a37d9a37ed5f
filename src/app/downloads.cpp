/*
 * Places downloads the web view starts in the user's download folder and logs where each went and
 * how it ended. handle_page_downloads listens on the context for new downloads, and each new
 * download gets its own destination, finish and failure handlers. The destination is chosen when
 * WebKit asks for one, with overwriting turned off.
 */
#include "app/downloads.hpp"

#include <filesystem>
#include <string>

#include "common/download_name.hpp"
#include "common/log.hpp"

namespace tv::app {

namespace {

// The XDG download folder; ~/Downloads when the user has none configured.
std::filesystem::path download_folder() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (dir && *dir) return dir;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  std::filesystem::path folder = download_folder();
  // Any folders created here get mode 0700; a folder that already exists keeps its mode.
  g_mkdir_with_parents(folder.c_str(), 0700);
  // A missing suggested name is passed on as an empty name.
  std::filesystem::path path = download_destination(folder, suggested ? suggested : "");
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  log::info(log::kShellTarget, "download to {}", path.string());
  // Returning TRUE tells WebKit the destination is set, so no other handler is asked.
  return TRUE;
}

void on_finished(WebKitDownload* download, gpointer) {
  const char* path = webkit_download_get_destination(download);
  log::info(log::kShellTarget, "download finished {}", path ? path : "");
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const char* path = webkit_download_get_destination(download);
  log::warn(log::kShellTarget, "download failed {}: {}", path ? path : "", error ? error->message : "");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  // No user data is passed: each handler reads what it needs from the download itself.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void handle_page_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tv::app
