/*
 * Passes events to the connected hub, if there is one, and reads the clipboard.
 */
#include "app/gtk_app_handle.hpp"

#include "app/clipboard.hpp"

namespace tv::app {

void GtkAppHandle::emit(std::string_view event, std::string payload_json) {
  if (EventHub* events = events_.load()) events->emit(event, payload_json);
}

Result<std::string> GtkAppHandle::clipboard_text() { return read_clipboard_text(); }

}  // namespace tv::app
