#pragma once
// The optional debug form of a text in the instrument input's log lines.
#include <optional>
#include <string>

namespace tv::midi_input {

// Some("text") with quotes and backslashes escaped, or None.
std::string debug_form(const std::optional<std::string>& text);

}  // namespace tv::midi_input
