#include "app/gtk_app_handle.hpp"

#include "app/clipboard.hpp"

namespace tv::app {

// Events reach the page once the message channel is in place; until then they have no listener to go to.
void GtkAppHandle::emit(std::string_view, std::string) {}

Result<std::string> GtkAppHandle::clipboard_text() { return read_clipboard_text(); }

}  // namespace tv::app
