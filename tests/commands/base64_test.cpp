/*
 * Checks the base64 codec three ways: known encodings of short inputs and their decoding back,
 * round trips of every byte value at each remainder length, and the exact error text for each kind
 * of non-canonical input.
 */
#include "common/base64.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Copies the text's bytes one for one, so a case can spell its input as a string literal.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct EncodeCase {
  const char* bytes;
  const char* text;
};

TEST(Base64, EncodesPaddedToWholeGroups) {
  const EncodeCase cases[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"MThd", "TVRoZA=="}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tv::base64::encode(bytes_of(c.bytes)), c.text);
    auto back = tv::base64::decode(c.text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, bytes_of(c.bytes));
  }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength) {
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  // 253, 254, 255 and 256 leave remainders 1, 2, 0 and 1 modulo 3. Each started group of three
  // bytes takes four symbols, so 254 bytes give (254 + 2) / 3 × 4 = 85 × 4 = 340.
  for (std::size_t n : {253u, 254u, 255u, 256u}) {
    std::vector<std::uint8_t> part(all.begin(), all.begin() + n);
    const auto text = tv::base64::encode(part);
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    auto back = tv::base64::decode(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, part);
  }
}

struct RejectCase {
  const char* name;
  const char* text;
  const char* error;
};

TEST(Base64, RejectsTextThatIsNotCanonical) {
  // Decoding is strict. A byte outside the standard alphabet, including whitespace and '-', is
  // reported with its byte value and offset. Padding must bring the length to a multiple of four
  // and may appear only at the end. A last symbol whose unused bits are not zero is refused, as in
  // TR== after one byte.
  const RejectCase cases[] = {
      {"line break inside", "TWFu\nTWFu", "invalid symbol 10 at offset 4"},
      {"space inside", "TW Fu", "invalid symbol 32 at offset 2"},
      {"url-safe alphabet", "TW-u", "invalid symbol 45 at offset 2"},
      {"padding in the middle", "TQ==TWFu", "invalid symbol 61 at offset 2"},
      {"padding left out (two symbols)", "TQ", "invalid padding"},
      {"padding left out (three symbols)", "TWE", "invalid padding"},
      {"one padding too few", "TQ=", "invalid padding"},
      {"padding on a full group", "TWFu=", "invalid padding"},
      {"padding on a full group of four", "TWFu====", "invalid padding"},
      {"three padding symbols", "T===", "invalid input length"},
      {"one symbol alone", "TWFuT", "invalid input length"},
      {"spare bits set after one byte", "TR==", "invalid last symbol 82 at offset 1"},
      {"spare bits set after two bytes", "TWF=", "invalid last symbol 70 at offset 2"},
      {"only padding", "====", "invalid padding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = tv::base64::decode(c.text);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), c.error);
  }
}

}  // namespace
