#pragma once
// The one way from any thread to the GTK main thread.
#include <functional>

namespace tv::app {

// Runs `task` on the GTK main thread: at once when called there, else from the main loop.
void dispatch(std::function<void()> task);

}  // namespace tv::app
