#pragma once
// The main window and its web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/dialogs.hpp"
#include "bridge/host_router.hpp"
#include "common/folders.hpp"
#include "context/app_context.hpp"

namespace tv::app {

struct MainWindow {
  GtkWidget* window;
  WebKitWebView* web_view;
};

// Creates the window "main" from the configuration and starts loading the embedded page.
// Its web view carries the host channel to `router`; `dialogs` get the window as their parent.
MainWindow create_main_window(const AppContext& context, const Folders& folders, HostRouter& router,
                              GtkDialogs& dialogs);

}  // namespace tv::app
