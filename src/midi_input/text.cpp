/*
 * Escapes byte by byte, so a"b becomes Some("a\"b"); every other byte, control and non-ASCII ones
 * included, passes through unchanged.
 */
#include "midi_input/text.hpp"

namespace tv::midi_input {

std::string debug_form(const std::optional<std::string>& text) {
  if (!text) return "None";
  std::string out = "Some(\"";
  for (char c : *text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\")";
}

}  // namespace tv::midi_input
