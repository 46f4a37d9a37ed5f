/*
 * Decodes UTF-8 one sequence at a time through decode, which valid_utf8 and trim_unicode_space
 * share. Trimming keeps the span from the first non-white code point to the end of the last;
 * ascii_lower changes only A to Z.
 */
#include "midi_style/unicode_text.hpp"

#include <algorithm>
#include <array>

namespace tv::midi_style {
namespace {

// Code points with the Unicode White_Space property.
constexpr std::array<char32_t, 25> kWhiteSpace{
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool is_white(char32_t c) { return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), c) != kWhiteSpace.end(); }

bool continuation(std::uint8_t b) { return (b & 0xC0u) == 0x80u; }

// Length of the UTF-8 sequence starting at bytes[i] and its code point; 0 when it is not valid.
std::size_t decode(std::span<const std::uint8_t> bytes, std::size_t i, char32_t& cp) {
  std::uint8_t b = bytes[i];
  std::size_t left = bytes.size() - i;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  // Lead bytes 0x80 to 0xC1 give 0: continuation bytes or overlong two-byte leads.
  std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4 || left < len) return 0;
  // The mask keeps the payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  cp = b & (0xFFu >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    if (!continuation(bytes[i + k])) return 0;
    cp = (cp << 6) | (bytes[i + k] & 0x3Fu);
  }
  // kMin refuses overlong forms, e.g. E0 80 80 decodes to 0, below 0x800.
  constexpr std::array<char32_t, 5> kMin{0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool valid_utf8(std::span<const std::uint8_t> bytes) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = decode(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  auto bytes = as_bytes(text);
  // first starts past the end and last at 0, so empty or all-white text gives first >= last and an
  // empty view.
  std::size_t first = text.size();
  std::size_t last = 0;
  char32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = decode(bytes, i, cp);
    // U+FFFD is not white space, so a bad byte stays inside the trimmed span.
    if (len == 0) {  // not expected: names are validated before they are trimmed
      len = 1;
      cp = 0xFFFD;
    }
    if (!is_white(cp)) {
      first = std::min(first, i);
      last = i + len;
    }
    i += len;
  }
  return first >= last ? std::string_view{} : text.substr(first, last - first);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tv::midi_style
