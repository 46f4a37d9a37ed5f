/* The floor of bench/bridge: the bare WebKitGTK round trip from a page to C and back. The page posts a small JSON
 * text to a script message handler; C parses nothing and answers at once by evaluating a call of a page function.
 * The page's script (argv[1], the same timing loop as the program's) reports its figures as a message "report=..."
 * that is printed. Usage: bare_roundtrip SCRIPT_FILE */
#include <stdio.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void on_message(WebKitUserContentManager *content, WebKitJavascriptResult *result, gpointer data) {
  (void)content;
  WebKitWebView *view = data;
  JSCValue *value = webkit_javascript_result_get_js_value(result);
  char *text = jsc_value_to_string(value);
  if (strncmp(text, "report=", 7) == 0) {
    printf("%s\n", text + 7);
    fflush(stdout);
    gtk_main_quit();
  } else {
    char script[128];
    snprintf(script, sizeof script, "window.__bareReply(%s)", text);
    webkit_web_view_evaluate_javascript(view, script, -1, NULL, NULL, NULL, NULL, NULL);
  }
  g_free(text);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  gchar *source = NULL;
  if (!g_file_get_contents(argv[1], &source, NULL, NULL)) return 1;
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  WebKitUserScript *script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 720);
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(content);
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(on_message), view);
  webkit_user_content_manager_register_script_message_handler(content, "bare");
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<html><body><p>bridge floor</p></body></html>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
