/*
 * Parses one line of a text feed into a FeedLine, which holds an optional time in milliseconds and
 * one to three message bytes written in hex. A line reads "now <hex>" or "at <ms> <hex>".
 * is_feed_filler tells the caller which lines are blank or start with '#'. parse_feed_line trims
 * the line, splits off the command word, reads the time for "at", then checks and converts the
 * bytes. Each failure returns a Result error that quotes the offending text.
 */
#include <cctype>
#include <charconv>
#include <string>

#include "midi_input/platform/fake_feed.hpp"

namespace tv::midi_input {
namespace {

constexpr std::size_t kMaxShortMessage = 3;

std::string_view trim(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The first word and the rest after its spaces.
std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  // Only a space or a tab ends the word, although trim also strips other whitespace from the ends.
  auto end = text.find_first_of(" \t");
  if (end == std::string_view::npos) return {text, {}};
  // The rest is trimmed, so "at  250  90 3C 7F" splits into "250" and then "90 3C 7F".
  return {text.substr(0, end), trim(text.substr(end))};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

Result<std::vector<std::uint8_t>> parse_hex(std::string_view text) {
  std::string digits;
  for (char c : text) {
    // Blanks between digits are dropped, so "903C7F" and "90 3C 7F" give the same three bytes.
    if (c == ' ' || c == '\t') continue;
    if (hex_digit(c) < 0) return fail("not a hex digit: '" + std::string(1, c) + "'");
    digits += c;
  }
  if (digits.empty()) return fail("no message bytes");
  if (digits.size() % 2 != 0) return fail("odd number of hex digits");
  // Every digit is checked and the length is limited before any conversion, so the loop below sees
  // only valid, paired digits.
  if (digits.size() / 2 > kMaxShortMessage) return fail("a short message has at most 3 bytes");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    // Two digits make one byte, high digit first: "3C" gives 3*16 + 12 = 60.
    bytes.push_back(static_cast<std::uint8_t>(hex_digit(digits[i]) * 16 + hex_digit(digits[i + 1])));
  }
  return bytes;
}

Result<std::uint64_t> parse_ms(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at a sign, a space or a suffix such as "12ms", and it reports overflow past
  // the uint64 range; the end check turns any leftover text into an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return fail("not a time in ms: '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace

bool is_feed_filler(std::string_view line) {
  auto text = trim(line);
  return text.empty() || text.front() == '#';
}

Result<FeedLine> parse_feed_line(std::string_view line) {
  // A "now" line keeps `at` empty; only "at" reads a time before the bytes.
  auto [word, rest] = split_word(trim(line));
  std::optional<std::uint64_t> at;
  if (word == "at") {
    auto [when, bytes] = split_word(rest);
    auto ms = parse_ms(when);
    if (!ms) return fail(ms.error());
    at = *ms;
    rest = bytes;
  } else if (word != "now") {
    return fail("unknown feed command: '" + std::string(word) + "'");
  }
  auto bytes = parse_hex(rest);
  if (!bytes) return fail(bytes.error());
  return FeedLine{at, std::move(*bytes)};
}

}  // namespace tv::midi_input
