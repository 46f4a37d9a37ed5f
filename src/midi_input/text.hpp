#pragma once
// Small text rules shared by the instrument input: trimming, ASCII case, UTF-8 repair, optional debug form.
#include <optional>
#include <string>
#include <string_view>

namespace tv::midi_input {

// Removes leading and trailing characters with the Unicode White_Space property (UTF-8 input).
std::string_view trim_white(std::string_view text);
std::string ascii_lower(std::string_view text);
// Same byte length, A-Z compared as a-z, every other byte exact.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);
// Every byte sequence that is not well-formed UTF-8 is replaced by U+FFFD; valid text comes back unchanged.
std::string valid_utf8(std::string_view text);
// Some("text") with quotes and backslashes escaped, or None.
std::string debug_form(const std::optional<std::string>& text);

}  // namespace tv::midi_input
