/*
 * Encodes bytes as padded base64 and decodes only canonical text, mapping each character through a
 * 256-entry table built at compile time from the alphabet. Decoding first checks the whole layout
 * (characters, padding and length) and then streams 6-bit values into bytes, so a failure returns
 * no partial output.
 */
#include "common/base64.hpp"

#include <array>

namespace tv::base64 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

// Every byte outside the alphabet maps to 0xFF, which no symbol value (0 to 63) can equal.
constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = std::uint8_t(i);
  return values;
}
constexpr auto kValues = make_values();

Error invalid_symbol(std::string_view text, std::size_t offset, std::string_view what = "invalid symbol") {
  return fail(std::string(what) + " " + std::to_string(static_cast<unsigned char>(text[offset])) + " at offset " +
              std::to_string(offset));
}

std::uint8_t value_at(std::string_view text, std::size_t i) { return kValues[static_cast<unsigned char>(text[i])]; }

// Checks symbols and the place and amount of padding; answers the count of data symbols.
Result<std::size_t> check_layout(std::string_view text) {
  std::size_t data = text.size();
  while (data > 0 && text[data - 1] == '=') --data;
  for (std::size_t i = 0; i < data; ++i) {
    if (value_at(text, i) == kNotInAlphabet) return invalid_symbol(text, i);
  }
  const std::size_t pad = text.size() - data;
  // A single leftover symbol carries only six bits, too few for a byte; for example, text with
  // five data symbols fails here.
  if (data % 4 == 1) return fail("invalid input length");
  if (pad > 2 || text.size() % 4 != 0) return fail("invalid padding");
  // Padding must appear exactly when the last group is short: "QQ==" (two data symbols, two pads)
  // passes, "QUJD" (no pads) passes, and "QQ" has already failed on its length.
  if ((pad == 0) != (data % 4 == 0)) return fail("invalid padding");
  return data;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  // One leftover byte needs 12 bits and two need 18. For example, the single byte 0x41 gives n =
  // 0x410000, then symbols 16 and 16, then "QQ==".
  const std::uint32_t n = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
  out += kAlphabet[(n >> 18) & 0x3F];
  out += kAlphabet[(n >> 12) & 0x3F];
  out += rest == 2 ? kAlphabet[(n >> 6) & 0x3F] : '=';
  out += '=';
  return out;
}

Result<std::vector<std::uint8_t>> decode(std::string_view text) {
  auto layout = check_layout(text);
  if (!layout) return fail(layout.error());
  const std::size_t data = *layout;
  std::vector<std::uint8_t> out;
  out.reserve(data / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < data; ++i) {
    // Bits gather six at a time; whenever eight are ready, the top byte is emitted and only the
    // remaining low bits are kept, so bits never exceed 12.
    bits = (bits << 6) | value_at(text, i);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  // Leftover bits must be zero in canonical input. "QR==" would also yield 0x41, but it leaves
  // 0001 over and fails here.
  if (bits != 0) return invalid_symbol(text, data - 1, "invalid last symbol");
  return out;
}

}  // namespace tv::base64
