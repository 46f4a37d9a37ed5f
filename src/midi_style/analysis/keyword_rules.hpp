#pragma once
// Keyword tests on a track's lower-case label text: plain substring tests, no word boundaries.
#include <initializer_list>
#include <string_view>

namespace tv::midi_style {

inline bool label_has_any(std::string_view label, std::initializer_list<std::string_view> keywords) {
  for (std::string_view k : keywords) {
    if (label.find(k) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace tv::midi_style
