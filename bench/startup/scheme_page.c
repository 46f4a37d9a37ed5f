/* The custom-scheme floor of bench/startup: a bare WebKitGTK window that serves one small page over a scheme of its
 * own (as the program serves its page). The page's load event puts its moment on the wall clock (milliseconds since
 * the epoch) into the title, which is printed as "load MS". */
#include <stdio.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><title>bare</title></head><body><p>idle</p><script>"
    "addEventListener('load', () => { document.title = 'load ' + Math.round(performance.timeOrigin + "
    "performance.getEntriesByType('navigation')[0].loadEventStart); });"
    "</script></body></html>";

static void on_request(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  GInputStream *body = g_memory_input_stream_new_from_data(kPage, (gssize)strlen(kPage), NULL);
  webkit_uri_scheme_request_finish(request, body, (gint64)strlen(kPage), "text/html");
  g_object_unref(body);
}

static void on_title(WebKitWebView *view, GParamSpec *title_property, gpointer data) {
  (void)title_property;
  (void)data;
  const char *title = webkit_web_view_get_title(view);
  if (!title || !g_str_has_prefix(title, "load ")) return;
  puts(title);
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext *context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", on_request, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 720);
  GtkWidget *view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
