#pragma once
// Downloads the page starts (a link with a download name): written to the user's download folder, never over an
// earlier file, with the path and the outcome in the log.
#include <webkit2/webkit2.h>

namespace tv::app {

void handle_page_downloads(WebKitWebContext* context);

}  // namespace tv::app
