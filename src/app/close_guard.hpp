#pragma once
// Closing the window loses no settings: the page first writes what it has not saved, then the window goes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace tv::app {

inline constexpr unsigned kBeforeCloseLimitMs = 2000;

// On the window's delete event, runs `before_close_body` (an async function body) in the page and destroys the
// window when it settles, or after kBeforeCloseLimitMs at the latest. The body must outlive the window.
void guard_close(GtkWidget* window, WebKitWebView* view, std::string_view before_close_body);

}  // namespace tv::app
