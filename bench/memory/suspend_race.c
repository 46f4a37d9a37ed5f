/* A bare WebKitGTK window for bench/memory/suspend_race.sh: shows the page at the file URL given, with its console
 * written to standard output, and ends when the page's title starts with "done", or with status 2 when the title has
 * not changed for HELD_S seconds (the page no longer answers: its web process is held). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gint64 last_change;
static gchar *last_title;
static int held_s = 60;

static void on_title(WebKitWebView *view, GParamSpec *property, gpointer data) {
  (void)property;
  (void)data;
  const gchar *title = webkit_web_view_get_title(view);
  g_free(last_title);
  last_title = g_strdup(title ? title : "");
  last_change = g_get_monotonic_time();
  if (g_str_has_prefix(last_title, "done")) {
    printf("%s\n", last_title);
    fflush(stdout);
    gtk_main_quit();
  }
}

static gboolean on_failed(WebKitWebView *view, WebKitLoadEvent event, gchar *uri, GError *error, gpointer data) {
  (void)view;
  (void)event;
  (void)data;
  printf("done failed to load %s: %s\n", uri, error->message);
  fflush(stdout);
  exit(1);
}

static gboolean check_held(gpointer data) {
  (void)data;
  if (g_get_monotonic_time() - last_change < (gint64)held_s * G_USEC_PER_SEC) return G_SOURCE_CONTINUE;
  printf("held %s\n", last_title ? last_title : "");
  fflush(stdout);
  exit(2);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    fprintf(stderr, "usage: suspend_race URL [HELD_S]\n");
    return 1;
  }
  if (argc > 2) held_s = atoi(argv[2]);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  WebKitSettings *settings = webkit_settings_new();
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  /* As the program's window: audio may start without a user's gesture. */
  WebKitWebsitePolicies *policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, NULL);
  GtkWidget *view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "website-policies", policies, NULL));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_failed), NULL);
  last_change = g_get_monotonic_time();
  g_timeout_add_seconds(1, check_held, NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
