/*
 * Builds the one main window: a web context with its own data folders (none when incognito) and a
 * slow memory poll, the page's URI schemes and downloads, a web view whose content manager carries
 * the host channel and page scripts, and a GTK window shaped by the first window entry of the
 * configuration. Handlers on the view log loads, titles and failures, and reload the page once
 * when its web process dies. Close requests pass through the close guard, and destroying the
 * window ends the GTK main loop. The page starts loading before the window is shown.
 */
#include "app/window.hpp"

#include <string>

#include "app/close_guard.hpp"
#include "app/downloads.hpp"
#include "app/folder_inputs.hpp"
#include "app/host_channel.hpp"
#include "app/schemes.hpp"
#include "common/log.hpp"

namespace tv::app {

namespace {

// In seconds, so the web process reads its memory every three minutes.
constexpr double kWebMemoryPollSeconds = 180;

// Incognito gives an ephemeral data manager, so the page's storage and cache are never written to
// disk; otherwise both live under local_data/webview, in data and cache.
WebKitWebContext* create_web_context(const Folders& folders, bool incognito) {
  WebKitWebsiteDataManager* data =
      incognito ? webkit_website_data_manager_new_ephemeral()
                : webkit_website_data_manager_new(
                      "base-data-directory", (folders.local_data / "webview" / "data").c_str(), "base-cache-directory",
                      (folders.local_data / "webview" / "cache").c_str(), nullptr);
  // The web process measures its own memory on a timer by reading /proc/self/smaps, at a cost that grows with the
  // process: with the SoundFont and the page loaded, WebKit's default reading every 30 s was most of the page's CPU
  // while nothing moves. A reading every few minutes still holds the process to its limits; the system's memory
  // pressure still reaches it at once from the monitor WebKit runs in this process.
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, kWebMemoryPollSeconds);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(data);
  return context;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // Only the finished load is logged; the started, redirected and committed events pass by.
  if (event != WEBKIT_LOAD_FINISHED) return;
  log::info(log::kShellTarget, "page loaded uri={}", webkit_web_view_get_uri(view));
}

void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  log::info(log::kShellTarget, "page title={}", title ? title : "");
}

// Returning FALSE lets other handlers and WebKit's default error handling still run.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  log::warn(log::kShellTarget, "page load failed uri={} error={}", uri, error ? error->message : "");
  return FALSE;
}

// The page runs in a web process of its own. When that process dies the window turns blank and nothing else would
// say why: the end is logged with its reason and the page is loaded again in a new process, once per page that
// loaded, so that a page that kills its process while loading does not reload for ever.
struct WebProcessWatch {
  // Set when a reload follows a dead process and cleared by the next finished load; a second death
  // while it is set means the reloaded page ended its process too.
  bool reloading = false;
};

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded the memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "ended by the program";
  }
  return "unknown";
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* watch = static_cast<WebProcessWatch*>(data);
  const char* why = termination_reason(reason);
  // A process ended by the program is expected, so it is logged at info level and the page is not
  // reloaded.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    log::info(log::kShellTarget, "web process ended: {}", why);
    return;
  }
  if (watch->reloading) {
    log::error(log::kShellTarget, "web process ended: {}, again before the page loaded; the page is not reloaded", why);
    return;
  }
  log::error(log::kShellTarget, "web process ended: {}; reloading the page", why);
  watch->reloading = true;
  webkit_web_view_reload(view);
}

void on_watched_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<WebProcessWatch*>(data)->reloading = false;
}

void watch_web_process(WebKitWebView* view) {
  // The view owns the watch: g_object_set_data_full deletes it when the view is finalized, and
  // both handlers share this one pointer.
  auto* watch = new WebProcessWatch;
  g_object_set_data_full(G_OBJECT(view), "tovalune-web-process-watch", watch,
                         [](gpointer p) { delete static_cast<WebProcessWatch*>(p); });
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), watch);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_watched_load_changed), watch);
}

}  // namespace

MainWindow create_main_window(const AppContext& context, const Folders& folders, HostRouter& router,
                              GtkDialogs& dialogs) {
  // The configuration must hold at least one window entry; only the first is used.
  const WindowConfig& config = context.config->windows[0];
  WebKitWebContext* web_context = create_web_context(folders, config.incognito);
  register_schemes(web_context, context, folders);
  handle_page_downloads(web_context);

  WebKitSettings* settings = webkit_settings_new();
  // JavaScript runs unless the configuration turns it off; clipboard access, console output to
  // stdout and playback without a user gesture are always on, and the view's autoplay policy
  // allows it too.
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The page scripts go into the content manager before the view is built, so they are present
  // from the first load; scripts.before_close is kept for the close guard below.
  PageScripts scripts = page_scripts(context.config->offer_global_host_object, context.global_api_scripts);
  install_host_channel(content, scripts, router);
  install_test_script(content);
  auto* web_view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings", settings,
                                   "user-content-manager", content, "website-policies", policies, nullptr));
  answer_folder_inputs(web_view, content, kHostWorld, dialogs);
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(content);
  attach_web_view(web_view, router);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(web_view, "notify::title", G_CALLBACK(on_title_changed), nullptr);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  watch_web_process(web_view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  std::string title(config.title);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(config.width), static_cast<int>(config.height));
  GdkGeometry hints{};
  // An unset minimum becomes 0, which puts no lower bound on that side.
  hints.min_width = static_cast<int>(config.min_width.value_or(0));
  hints.min_height = static_cast<int>(config.min_height.value_or(0));
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), config.decorations);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), config.skip_taskbar);
  gtk_window_set_keep_above(GTK_WINDOW(window), config.always_on_top);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), config.focus);
  gtk_window_set_accept_focus(GTK_WINDOW(window), TRUE);
  if (context.default_window_icon) {
    const IconImage& icon = *context.default_window_icon;
    // The pixbuf reads icon.rgba in place, with no destroy function: 8-bit RGBA rows of width * 4
    // bytes, so a 32-pixel-wide icon has 128-byte rows.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                 static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  if (config.maximized) gtk_window_maximize(GTK_WINDOW(window));
  if (config.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web_view));
  // Destroying the window makes gtk_main return.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  dialogs.set_parent(GTK_WINDOW(window));
  // Close requests run the page's before-close script through the close guard.
  guard_close(window, web_view, scripts.before_close);

  std::string url = config.url.starts_with("http") ? std::string(config.url)
                                                   : std::string(kPageOrigin) + "/" + std::string(config.url);
  // Loading starts before the window is shown, so a window the configuration keeps hidden still
  // loads its page.
  webkit_web_view_load_uri(web_view, url.c_str());
  if (config.visible) gtk_widget_show_all(window);
  if (config.focus) gtk_window_present(GTK_WINDOW(window));
  return MainWindow{window, web_view};
}

}  // namespace tv::app
