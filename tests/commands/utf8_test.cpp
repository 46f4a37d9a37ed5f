/*
 * Checks the UTF-8 helpers in tv::utf8 against table-driven cases. first_invalid reports the byte
 * offset where the first ill-formed sequence starts, or nothing when the whole string is well
 * formed. lossy swaps only the ill-formed bytes for a replacement sequence. trim_white_space
 * strips Unicode white space from the two ends only. Each loop wraps its check in SCOPED_TRACE, so
 * a failure names its case.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

namespace {

struct ValidityCase {
  const char* name;
  std::string bytes;
  // Empty means every byte is valid. Otherwise it is the offset of the bad sequence's first byte,
  // so a sequence cut short at offset 2 reports 2, not the end of the string.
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
    EXPECT_EQ(tv::utf8::first_invalid(c.bytes), c.first_invalid);
  }
}

TEST(Utf8, LossyReplacesOnlyTheBadBytes) {
  // The one bad byte becomes a longer replacement sequence while the text around it stays as it
  // was. The next check shows that a well-formed two-byte letter passes through unchanged.
  EXPECT_EQ(tv::utf8::lossy("caf\xe9.sfz"), "caf\xef\xbf\xbd.sfz");
  EXPECT_EQ(tv::utf8::lossy("\xc3\xa9"), "\xc3\xa9");
}

struct TrimCase {
  const char* name;
  const char* text;
  const char* trimmed;
};

TEST(Utf8, TrimsUnicodeWhiteSpaceAtBothEnds) {
  const TrimCase cases[] = {
      {"ascii spaces and line ends", " \t\r\nTQ==\r\n ", "TQ=="},
      {"no-break space and ideographic space", "\xc2\xa0x\xe3\x80\x80", "x"},
      {"next line and line separator", "\xc2\x85x\xe2\x80\xa8", "x"},
      {"inner white space stays", " a b ", "a b"},
      {"all white space", " \xe2\x80\x83 ", ""},
      {"zero-width space is not white space", "\xe2\x80\x8bx", "\xe2\x80\x8bx"},
      {"a letter ending in a white-space-like byte", "x\xc4\xa0", "x\xc4\xa0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tv::utf8::trim_white_space(c.text), c.trimmed);
  }
}

}  // namespace
