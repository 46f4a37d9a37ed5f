#include "midi_style/records/style_json_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv::midi_style {

namespace {

constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 15;

// Digits and decimal exponent of the shortest round-trip scientific form: 2.5e-07 -> {"25", -7}.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal shortest_decimal(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return d;
}

std::string plain_form(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  const int point = d.exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
  } else if (point >= static_cast<int>(d.digits.size())) {
    out += d.digits + std::string(static_cast<std::size_t>(point) - d.digits.size(), '0') + ".0";
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(point)) + "." + d.digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string exponent_form(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  out += d.exponent < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(d.exponent));
  return out;
}

// Length of the valid UTF-8 sequence at the front of `s`, or 0 when its first byte starts none.
std::size_t utf8_sequence_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  std::size_t len = 0;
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
  if (!std::isfinite(value)) return "null";
  Decimal d = shortest_decimal(value);
  if (d.exponent >= kPlainExponentMin && d.exponent <= kPlainExponentMax) return plain_form(d);
  return exponent_form(d);
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t len = utf8_sequence_length(text);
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
