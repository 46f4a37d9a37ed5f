/* The floor of bench/idle and bench/startup: a bare WebKitGTK window showing one small static page, nothing else.
 * Prints "page loaded" when the page's load has finished. With a file (or a file:// address) as argument it shows
 * that instead and prints each title the page sets on a line of its own: such a page tells what it does so. */
#include <stdio.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  puts("page loaded");
  fflush(stdout);
}

static void on_title(WebKitWebView *view, GParamSpec *title_property, gpointer data) {
  (void)title_property;
  (void)data;
  const char *title = webkit_web_view_get_title(view);
  if (!title || !*title) return;
  puts(title);
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  /* BARE_PAGE_SIZE=WxH sizes the window otherwise (a page as large as the program's) */
  int width = 1024, height = 720;
  const char *size = g_getenv("BARE_PAGE_SIZE");
  if (size && (sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
    width = 1024;
    height = 720;
  }
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget *view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  if (argc > 1) {
    g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
    /* a file's address may be given whole (with a query) */
    char *uri = g_str_has_prefix(argv[1], "file://") ? g_strdup(argv[1]) : g_filename_to_uri(argv[1], NULL, NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri ? uri : "about:blank");
    g_free(uri);
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<html><body><p>idle</p></body></html>", "about:blank");
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
