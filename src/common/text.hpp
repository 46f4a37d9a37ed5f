#pragma once
// The one home of the program's small text rules: UTF-8 checks and repair, Unicode white space, ASCII case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tv::text {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong forms, surrogates and code
// points above U+10FFFF are ill-formed), or nothing when the whole text is valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);
inline bool is_valid_utf8(std::string_view bytes) { return !first_invalid_utf8(bytes); }
inline bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The text with every ill-formed byte replaced by U+FFFD; valid text comes back unchanged.
std::string lossy_utf8(std::string_view bytes);

// True for the characters Unicode classes as White_Space.
bool is_white_space(char32_t c);

// The text without White_Space characters at either end; an ill-formed byte counts as a character that is not
// white space.
std::string_view trim_white_space(std::string_view text);
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// A-Z become a-z; every other byte stays.
std::string ascii_lower(std::string_view text);
// Same byte length, A-Z compared as a-z, every other byte exact.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

}  // namespace tv::text
