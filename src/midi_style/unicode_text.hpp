#pragma once
// Small text helpers of the style analysis: UTF-8 validity, Unicode white-space trimming, ASCII lowering.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tv::midi_style {

bool valid_utf8(std::span<const std::uint8_t> bytes);
inline bool valid_utf8(std::string_view text) {
  return valid_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
// Removes Unicode white space (the White_Space property) at both ends of valid UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);
inline bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }
std::string ascii_lower(std::string_view text);

}  // namespace tv::midi_style
