#pragma once
// The system clipboard's text, read on the GTK main thread.
#include <string>

#include "common/result.hpp"

namespace tv::app {

Result<std::string> read_clipboard_text();

}  // namespace tv::app
