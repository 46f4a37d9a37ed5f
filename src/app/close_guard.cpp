/*
 * Holds the window's close until the page has run its save body. The first delete event starts the
 * asynchronous JavaScript call and a timer, and whichever ends first, the page's answer or the
 * timer, destroys the window. The Closing record is the state both handlers share; `done` makes
 * the destroy happen once even when both fire.
 */
#include "app/close_guard.hpp"

#include <string>

#include "common/log.hpp"

namespace tv::app {

namespace {

// `started` makes later delete events do nothing while a save is running, `done` blocks a second
// destroy, and a `timer` of 0 means no time limit is pending.
struct Closing {
  GtkWidget* window;
  WebKitWebView* view;
  std::string body;
  bool started = false;
  bool done = false;
  guint timer = 0;
};

void finish(Closing* c, const char* how) {
  if (c->done) return;
  c->done = true;
  // When the page answers first, the pending time limit is removed here so that on_limit never
  // runs.
  if (c->timer) g_source_remove(c->timer);
  c->timer = 0;
  log::info(log::kShellTarget, "window closing: {}", how);
  gtk_widget_destroy(c->window);
}

void on_saved(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    // Also when the page's promise was dropped unsettled: nothing is left to wait for, but nothing was saved either.
    log::warn(log::kShellTarget, "saving before close failed: {}", error->message);
    g_error_free(error);
    finish(static_cast<Closing*>(data), "the page could not save its pending data");
    return;
  }
  finish(static_cast<Closing*>(data), "the page saved its pending data");
}

gboolean on_limit(gpointer data) {
  auto* c = static_cast<Closing*>(data);
  // Returning G_SOURCE_REMOVE already removes this source, so the id is cleared first and finish
  // does not remove it a second time.
  c->timer = 0;
  finish(c, "the page did not finish saving in time");
  return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* c = static_cast<Closing*>(data);
  // Returning TRUE stops GTK's default handling, so the window is destroyed only through finish.
  if (c->started) return TRUE;
  c->started = true;
  c->timer = g_timeout_add(kBeforeCloseLimitMs, on_limit, c);
  webkit_web_view_call_async_javascript_function(c->view, c->body.c_str(), static_cast<gssize>(c->body.size()), nullptr,
                                                 nullptr, nullptr, nullptr, on_saved, c);
  return TRUE;
}

}  // namespace

void guard_close(GtkWidget* window, WebKitWebView* view, std::string_view before_close_body) {
  // Lives until the process ends: the JavaScript answer may arrive after the window is gone.
  auto* c = new Closing{window, view, std::string(before_close_body)};
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), c);
}

}  // namespace tv::app
