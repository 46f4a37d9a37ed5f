/*
 * Writes the JSON tokens of the style records: numbers, escaped strings, and objects and arrays
 * joined from member texts that are already written. A float starts as std::to_chars' shortest
 * scientific form, whose digits and exponent are then laid out again in plain or exponent
 * notation. Strings are copied in runs of plain bytes. JsonWriter::object and array only join the
 * texts they are given, sorting keys for SortedTree and indenting by depth for Pretty.
 */
#include "midi_style/records/style_json_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv::midi_style {

namespace {

constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 15;

// The shortest round-trip form of a finite `value`, plain for decimal exponents kPlainExponentMin to
// kPlainExponentMax and with an exponent otherwise, written into `buf` (64 bytes); answers its end.
char* write_float(char* buf, double value) {
  char sci[40];
  // Without a precision this is the shortest form that reads back to the same double: one digit,
  // an optional fraction and a signed exponent of at least two digits, e.g. 2.5e-7 as 2.5e-07.
  auto [sci_end, ec] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const char* p = sci;
  char* out = buf;
  if (*p == '-') *out++ = *p++;
  char digits[24];
  std::size_t count = 0;
  for (; p < sci_end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  const char* e = p + 1;
  // std::from_chars takes no leading plus sign, so it is skipped; a minus is parsed, so -07 gives
  // -7.
  if (*e == '+') ++e;
  std::from_chars(e, sci_end, exponent);
  const auto put = [&](const char* from, std::size_t n) { out = std::copy(from, from + n, out); };
  if (exponent < kPlainExponentMin || exponent > kPlainExponentMax) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      put(digits + 1, count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    // The exponent loses the padding zeros of to_chars: digits 25 with exponent -7 give 2.5e-7.
    return std::to_chars(out, buf + 64, exponent < 0 ? -exponent : exponent).ptr;
  }
  const int point = exponent + 1;  // digits before the decimal point
  // Below 1: 0.00001 has exponent -5 and point -4, so four zeros follow 0. before the digit 1.
  if (point <= 0) {
    put("0.", 2);
    out = std::fill_n(out, -point, '0');
    put(digits, count);
  } else if (point >= static_cast<int>(count)) {
    put(digits, count);
    out = std::fill_n(out, point - static_cast<int>(count), '0');
    put(".0", 2);
  } else {
    put(digits, static_cast<std::size_t>(point));
    *out++ = '.';
    put(digits + point, count - static_cast<std::size_t>(point));
  }
  return out;
}

// Whether the byte needs more than copying: an escape, a control character, or the start of a longer sequence.
bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Length of the valid UTF-8 sequence at the front of `s`, or 0 when its first byte starts none.
std::size_t utf8_sequence_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  std::size_t len = 0;
  // lo and hi bound the second byte: narrowed for E0 and F0 to refuse overlong forms, for ED to
  // refuse surrogates, for F4 to stay at or below U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < len || byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return len;
}

void append_escaped_control(std::string& out, unsigned char c) {
  static constexpr std::pair<unsigned char, const char*> kShort[] = {
      {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
  for (const auto& [ch, text] : kShort) {
    if (ch == c) {
      out += text;
      return;
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string format_float(double value) {
  std::string out;
  append_float(out, value);
  return out;
}

void append_float(std::string& out, double value) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[64];
  out.append(buf, write_float(buf, value));
}

void append_unsigned(std::string& out, unsigned long long value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void append_signed(std::string& out, long long value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  while (!text.empty()) {
    std::size_t run = 0;
    while (run < text.size() && plain_byte(static_cast<unsigned char>(text[run]))) ++run;
    if (run > 0) {
      out.append(text.substr(0, run));
      text.remove_prefix(run);
      continue;
    }
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t len = utf8_sequence_length(text);
    // Only the one byte that starts no valid sequence is replaced, so the bytes after it are
    // examined again on their own.
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      len = 1;
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      append_escaped_control(out, c);
    } else {
      out.append(text.substr(0, len));
    }
    text.remove_prefix(len);
  }
  out.push_back('"');
}

namespace detail {

// Keys are escaped like string values and kept with their quotes, so SortedTree compares escaped
// texts.
std::string JsonWriter::key_text(std::string_view key) {
  std::string out;
  append_json_string(out, key);
  return out;
}

std::string JsonWriter::object(Members members) const {
  if (members.empty()) return "{}";
  if (form_ == JsonForm::SortedTree) {
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const bool pretty = form_ == JsonForm::Pretty;
  // Pretty puts each member on a new line at 2*(depth+1) spaces and the closing brace at 2*depth:
  // at depth 1, members at column 4, brace at 2.
  const std::string pad = pretty ? "\n" + std::string(static_cast<std::size_t>(2 * (depth_ + 1)), ' ') : "";
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ",";
    out += pad + members[i].first + (pretty ? ": " : ":") + members[i].second;
  }
  if (pretty) out += "\n" + std::string(static_cast<std::size_t>(2 * depth_), ' ');
  return out + "}";
}

std::string JsonWriter::array(const std::vector<std::string>& items) const {
  if (items.empty()) return "[]";
  const bool pretty = form_ == JsonForm::Pretty;
  const std::string pad = pretty ? "\n" + std::string(static_cast<std::size_t>(2 * (depth_ + 1)), ' ') : "";
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ",";
    out += pad + items[i];
  }
  if (pretty) out += "\n" + std::string(static_cast<std::size_t>(2 * depth_), ' ');
  return out + "]";
}

}  // namespace detail

}  // namespace tv::midi_style
