#pragma once
// Folder inputs of the page (file inputs that select a folder) in the program's window. The web view's own chooser
// selects files only; a folder input gets the native folder dialog instead, and the chosen folder's path handed to
// the web view's request gives the input every file below the folder, each with its path relative to the folder's
// parent. Other file inputs keep the web view's own chooser.
#include <webkit2/webkit2.h>

#include "app/dialogs.hpp"

namespace tv::app {

// Listens on `content` for the page's word on which kind of file input was clicked (the host script file_inputs.js,
// in the host's script world `world`) and answers the choosers `view` asks for. `dialogs` must outlive the view.
void answer_folder_inputs(WebKitWebView* view, WebKitUserContentManager* content, const char* world,
                          GtkDialogs& dialogs);

}  // namespace tv::app
