/*
 * Decodes UTF-8 one sequence at a time with decode_at. It checks the lead byte against a range
 * table and the continuation bytes against per-lead or fixed bounds. first_invalid_utf8,
 * lossy_utf8 and trim_white_space all step through text with decode_at and treat a zero length as
 * one bad byte. The remaining helpers apply ASCII-only case rules and leave every other byte as it
 * is.
 */
#include "common/text.hpp"

#include <algorithm>
#include <array>

namespace tv::text {
namespace {

struct Decoded {
  char32_t code;
  std::size_t length;  // 0 when the sequence at the position is ill-formed
};

// Lead-byte classes: how many bytes follow, and the allowed range of the second byte (excludes overlongs,
// surrogates and values above U+10FFFF).
struct LeadRule {
  unsigned char first, last;
  std::size_t trail;
  unsigned char second_min, second_max;
};
constexpr std::array<LeadRule, 8> kLeadRules{{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

Decoded decode_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  for (const LeadRule& rule : kLeadRules) {
    if (b0 < rule.first || b0 > rule.last) continue;
    // Too few bytes remain for the trail. For example, E2 82 at the end of the text has a trail of
    // 2, and i + 2 equals the size, so it is ill-formed.
    if (i + rule.trail >= s.size()) return {0, 0};
    // The lead keeps only its payload bits: 0x3F >> 1 = 0x1F for two-byte leads, 0x0F for three
    // and 0x07 for four. Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t code = b0 & (0x3F >> rule.trail);
    for (std::size_t k = 1; k <= rule.trail; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      const unsigned char lo = k == 1 ? rule.second_min : 0x80;
      const unsigned char hi = k == 1 ? rule.second_max : 0xBF;
      if (b < lo || b > hi) return {0, 0};
      code = (code << 6) | (b & 0x3F);
    }
    return {code, rule.trail + 1};
  }
  // Bytes 80-C1 and F5-FF match no rule: these are stray continuation bytes, overlong two-byte
  // leads and leads above U+10FFFF.
  return {0, 0};
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto d = decode_at(bytes, i);
    if (d.length == 0) return i;
    i += d.length;
  }
  return std::nullopt;
}

std::string lossy_utf8(std::string_view bytes) {
  // Valid text is copied whole without the per-sequence loop.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto d = decode_at(bytes, i);
    if (d.length == 0) {
      out += "\xEF\xBF\xBD";
      // Only the first byte of a bad sequence is replaced, and the next byte is tried as a new
      // start. So C3 41 becomes U+FFFD followed by 'A'.
      ++i;
    } else {
      out.append(bytes.substr(i, d.length));
      i += d.length;
    }
  }
  return out;
}

bool is_white_space(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  constexpr std::array<Range, 10> kWhiteSpace{{
      {0x0009, 0x000D},
      {0x0020, 0x0020},
      {0x0085, 0x0085},
      {0x00A0, 0x00A0},
      {0x1680, 0x1680},
      {0x2000, 0x200A},
      {0x2028, 0x2029},
      {0x202F, 0x202F},
      {0x205F, 0x205F},
      {0x3000, 0x3000},
  }};
  for (const Range& r : kWhiteSpace) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t first = text.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = decode_at(text, i);
    const std::size_t length = d.length == 0 ? 1 : d.length;
    // first records the start of the earliest non-white character and last the end of the latest
    // one, so trailing white space never moves last.
    if (d.length == 0 || !is_white_space(d.code)) {
      first = std::min(first, i);
      last = i + length;
    }
    i += length;
  }
  // Empty or all-white text leaves first at the size and last at 0, which gives an empty view.
  return first >= last ? std::string_view{} : text.substr(first, last - first);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace tv::text
