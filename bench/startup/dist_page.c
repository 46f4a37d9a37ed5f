/* For bench/startup/page_parts.sh: a bare WebKitGTK window that serves a folder (a build of the page, page/dist) over
 * the program's own scheme, with no backend and no host scripts, and prints "load MS" when the page's load event has
 * fired (its moment on the wall clock, milliseconds since the epoch, read from the page). The page's console goes to
 * the standard output, where bench/startup/marks.sh reads its marks. Usage: dist_page FOLDER */
#include <stdio.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char *root;

static const char *mime_of(const char *path) {
  static const char *const kTypes[][2] = {
      {".js", "text/javascript"}, {".css", "text/css"},    {".html", "text/html"},
      {".png", "image/png"},      {".webp", "image/webp"}, {".svg", "image/svg+xml"},
  };
  for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; i++) {
    if (g_str_has_suffix(path, kTypes[i][0])) return kTypes[i][1];
  }
  return "application/octet-stream";
}

static void on_request(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(request);
  if (!path || !*path || strcmp(path, "/") == 0) path = "/index.html";
  char *file = g_strconcat(root, path, NULL);
  gchar *contents = NULL;
  gsize length = 0;
  if (strstr(path, "..") || !g_file_get_contents(file, &contents, &length, NULL)) {
    contents = g_strdup("");
    length = 0;
  }
  GInputStream *body = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, body, (gint64)length, mime_of(file));
  g_object_unref(body);
  g_free(file);
}

static void on_title(WebKitWebView *view, GParamSpec *title_property, gpointer data) {
  (void)title_property;
  (void)data;
  const char *title = webkit_web_view_get_title(view);
  if (!title || !g_str_has_prefix(title, "load ")) return;
  puts(title);
  fflush(stdout);
}

static const char kLoadProbe[] =
    "addEventListener('load', () => setTimeout(() => { document.title = 'load ' + Math.round(performance.timeOrigin "
    "+ performance.getEntriesByType('navigation')[0].loadEventStart); }));";

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    fputs("usage: dist_page FOLDER\n", stderr);
    return 2;
  }
  root = argv[1];
  WebKitWebContext *context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "tovalune", on_request, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "tovalune");
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  webkit_user_content_manager_add_script(
      content, webkit_user_script_new(kLoadProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL));
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1600, 1000);
  GtkWidget *view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));
  g_object_set(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), "enable-write-console-messages-to-stdout", TRUE,
               NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "tovalune://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
