#include "app/clipboard.hpp"

namespace tv::app {

Result<std::string> read_clipboard_text() { return fail("clipboard unavailable"); }

}  // namespace tv::app
