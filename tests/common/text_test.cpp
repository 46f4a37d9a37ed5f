/*
 * Runs the same UTF-8 cases against the tv::text helpers, with one more trim case. It adds checks
 * for case folding and for how ill-formed bytes count when trimming and when testing for blank
 * text. The case helpers change only the letters A to Z. So the bytes of a multi-byte letter never
 * match their other-case form, and differing lengths never compare equal.
 */
#include "common/text.hpp"

#include <gtest/gtest.h>

namespace {

struct ValidityCase {
  const char* name;
  std::string bytes;
  std::optional<std::size_t> first_invalid;
};

TEST(Utf8, FindsTheFirstIllFormedSequence) {
  const ValidityCase cases[] = {
      {"ascii", "plain", std::nullopt},
      {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb7", std::nullopt},
      {"byte-order mark", "\xef\xbb\xbfx", std::nullopt},
      {"lone continuation", "ab\x80", 2},
      {"cut short at the end", "ab\xe2\x82", 2},
      {"overlong slash", "\xc0\xaf", 0},
      {"overlong three-byte", "\xe0\x80\xaf", 0},
      {"surrogate", "x\xed\xa0\x80", 1},
      {"above U+10FFFF", "\xf4\x90\x80\x80", 0},
      {"latin-1 byte", "caf\xe9", 3},
      {"nul is valid", std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tv::text::first_invalid_utf8(c.bytes), c.first_invalid);
  }
}

TEST(Utf8, LossyReplacesOnlyTheBadBytes) {
  EXPECT_EQ(tv::text::lossy_utf8("caf\xe9.sfz"), "caf\xef\xbf\xbd.sfz");
  EXPECT_EQ(tv::text::lossy_utf8("\xc3\xa9"), "\xc3\xa9");
}

struct TrimCase {
  const char* name;
  const char* text;
  const char* trimmed;
};

TEST(Utf8, TrimsUnicodeWhiteSpaceAtBothEnds) {
  // The last case puts two different multi-byte spaces in a row before the text, so the trimmer
  // must keep going past the first one.
  const TrimCase cases[] = {
      {"ascii spaces and line ends", " \t\r\nTQ==\r\n ", "TQ=="},
      {"no-break space and ideographic space", "\xc2\xa0x\xe3\x80\x80", "x"},
      {"next line and line separator", "\xc2\x85x\xe2\x80\xa8", "x"},
      {"inner white space stays", " a b ", "a b"},
      {"all white space", " \xe2\x80\x83 ", ""},
      {"zero-width space is not white space", "\xe2\x80\x8bx", "\xe2\x80\x8bx"},
      {"a letter ending in a white-space-like byte", "x\xc4\xa0", "x\xc4\xa0"},
      {"no-break space and ideographic space before, line separator after",
       "\xc2\xa0\xe3\x80\x80"
       "abc"
       "\xe2\x80\xa8",
       "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tv::text::trim_white_space(c.text), c.trimmed);
  }
}

}  // namespace

namespace {

TEST(AsciiCase, OnlyLettersAToZChange) {
  // Only ASCII letters fold: the two-byte letter keeps its bytes, while the X after it becomes x.
  EXPECT_EQ(tv::text::ascii_lower("MIDI Sax \xC3\x89X"), "midi sax \xC3\x89x");
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"BLE-MIDI", "ble-midi", true}, {"Ble", "bLE", true}, {"\xC3\x89", "\xC3\xA9", false}, {"ab", "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(tv::text::equals_ignoring_ascii_case(c.a, c.b), c.equal);
  }
  EXPECT_TRUE(tv::text::starts_with_ignoring_ascii_case("BLE-MIDI device", "ble-midi"));
  // A text shorter than the prefix cannot start with it, even when all of it matches.
  EXPECT_FALSE(tv::text::starts_with_ignoring_ascii_case("BLE", "ble-midi"));
}

TEST(Utf8, IllFormedBytesAreNotWhiteSpace) {
  // A byte that starts no sequence, and a sequence cut short, both count as text, so trimming
  // stops at them and removes only the plain spaces around them.
  EXPECT_EQ(tv::text::trim_white_space(" \xFF "), "\xFF");
  EXPECT_EQ(tv::text::trim_white_space("\xE2\x80 "), "\xE2\x80");
  EXPECT_TRUE(tv::text::is_blank(" \xE3\x80\x80\t"));
  // is_blank holds only when every character is white space; a lone continuation byte makes the
  // text not blank.
  EXPECT_FALSE(tv::text::is_blank("\x80"));
}

}  // namespace
