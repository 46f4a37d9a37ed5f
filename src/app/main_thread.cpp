/*
 * Moves the task onto the heap and hands it to the default main context, which runs it once.
 */
#include "app/main_thread.hpp"

#include <glib.h>

namespace tv::app {

void dispatch(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // The source is removed after one run, and the destroy notify then deletes the heap copy.
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tv::app
