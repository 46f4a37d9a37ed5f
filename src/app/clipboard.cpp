#include "app/clipboard.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace tv::app {

Result<std::string> read_clipboard_text() {
  // GTK's clipboard belongs to the window thread; a call from elsewhere gets an error, not a race.
  if (!g_main_context_is_owner(g_main_context_default())) return fail("not called on the window thread");
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return fail("the clipboard cannot be opened");
  std::unique_ptr<gchar, decltype(&g_free)> text(gtk_clipboard_wait_for_text(clipboard), g_free);
  if (!text) return fail("the clipboard holds no text");
  return std::string(text.get());
}

}  // namespace tv::app
