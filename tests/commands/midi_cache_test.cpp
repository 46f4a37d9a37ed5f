// The MIDI cache commands: key-to-file rules, base64 strictness, and what a failed put leaves behind.
#include <gtest/gtest.h>

#include "commands/file_commands.hpp"
#include "temp_app.hpp"

namespace {

using nlohmann::json;
using tv::testing::file_content;
using tv::testing::put_file;
using tv::testing::reply_text;
using tv::testing::snapshot;
using tv::testing::TempApp;

// A cache key and the file stem that `midi_cache_file_stem` must make of it.
struct StemCase {
  const char* key;
  const char* stem;
};

TEST(MidiCacheStem, ReplacesEachCharacterOutsideTheSafeSetByOneUnderscore) {
  // One underscore stands for each character, not each byte: the two-byte UTF-8 sequence gives
  // "_", and the four-byte sequence plus "!" gives "__". Dots survive, so "../x" becomes ".._x", a
  // plain name. An empty key falls back to "midi_cache".
  const StemCase cases[] = {
      {"fnv32:0a1b2c3d:len:512", "fnv32_0a1b2c3d_len_512"},
      {"", "midi_cache"},
      {"../x", ".._x"},
      {"\xc3\xa9", "_"},
      {"sax\xf0\x9f\x8e\xb7!", "sax__"},
      {"a:b", "a_b"},
      {"a/b", "a_b"},
      {"a b", "a_b"},
      {"a\\b", "a_b"},
      {"Keep-Case_1.2", "Keep-Case_1.2"},
      {" ", "_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(tv::commands::midi_cache_file_stem(c.key), c.stem);
  }
}

class MidiCache : public ::testing::Test {
 protected:
  TempApp app;
  // Entries are expected as <stem>.mid directly inside this folder under local_data.
  std::filesystem::path folder() const { return app.folders().local_data / "tovalune-cache"; }
  tv::Reply put(const std::string& key, const std::string& b64) {
    return app.run("tv_midi_cache_put_b64", {{"key", key}, {"b64", b64}});
  }
  tv::Reply path(const std::string& key) { return app.run("tv_midi_cache_path", {{"key", key}}); }
  tv::Reply read(const std::string& key) { return app.run("tv_midi_cache_read_b64", {{"key", key}}); }
};

TEST_F(MidiCache, PutThenPathThenReadGiveBackTheSameBytes) {
  const std::string key = "fnv32:0a1b2c3d:len:512";
  const auto file = folder() / "fnv32_0a1b2c3d_len_512.mid";
  // The 12 symbols with one '=' decode to 12 / 4 × 3 − 1 = 8 bytes, "MThd" followed by a
  // big-endian 6. A put answers the path of the file it wrote.
  auto stored = put(key, "TVRoZAAAAAY=");
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(reply_text(stored), file.string());
  EXPECT_EQ(file_content(file), std::string("MThd\0\0\0\x06", 8));
  EXPECT_EQ(reply_text(path(key)), file.string());
  EXPECT_EQ(reply_text(read(key)), "TVRoZAAAAAY=");
}

TEST_F(MidiCache, KeysStayInsideTheCacheFolder) {
  // Traversal, absolute, backslash, empty and non-ASCII keys must each still land directly in
  // `folder()`.
  for (const char* key : {"../x", "/etc/passwd", "..\\..\\x", "", "\xc3\xa9"}) {
    SCOPED_TRACE(key);
    auto stored = put(key, "AA==");
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(std::filesystem::path(reply_text(stored)).parent_path(), folder());
  }
  EXPECT_TRUE(std::filesystem::exists(folder() / ".._x.mid"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "midi_cache.mid"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "_.mid"));
}

struct ReadBackCase {
  std::string bytes;
  const char* text;
};

TEST_F(MidiCache, ReadGivesPaddedTextForEveryTailLength) {
  // Tail lengths 0 to 3 cover every padding case: 1 byte needs "==", 2 bytes need "=", and 3 bytes
  // need none.
  const ReadBackCase cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Entries are placed straight on disk as len0.mid to len3.mid, so only the read path is
    // exercised.
    put_file(folder() / ("len" + std::to_string(c.bytes.size()) + ".mid"), c.bytes);
    EXPECT_EQ(reply_text(read("len" + std::to_string(c.bytes.size()))), c.text);
  }
}

struct PutCase {
  const char* name;
  std::string b64;
  std::string stored;  // bytes on disk after an accepted put
  std::string error;   // else the reply's error
};

TEST_F(MidiCache, Base64IsTrimmedThenDecodedStrictly) {
  // Cases with an empty `error` are accepted puts. Surrounding white space, Unicode spaces
  // included, is trimmed, while white space inside the text is refused.
  const PutCase cases[] = {
      {"leading space, trailing line break", " TWFu\r\n", "Man", ""},
      {"unicode white space around", "\xe3\x80\x80TQ==\xc2\xa0", "M", ""},
      {"all white space", " \n\t ", "", ""},
      {"empty", "", "", ""},
      {"line break inside", "TWFu\nTWFu", "", "base64 decode failed: invalid symbol 10 at offset 4"},
      {"padding left out", "TQ", "", "base64 decode failed: invalid padding"},
      {"bad length", "TWFuT", "", "base64 decode failed: invalid input length"},
      {"spare bits set", "TR==", "", "base64 decode failed: invalid last symbol 82 at offset 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of the case within `cases` gives distinct keys k-0 to k-7.
    const std::string key = std::string("k-") + std::to_string(&c - cases);
    auto reply = put(key, c.b64);
    if (c.error.empty()) {
      ASSERT_TRUE(reply.ok()) << reply.error();
      EXPECT_EQ(file_content(folder() / (key + ".mid")), c.stored);
    } else {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), c.error);
      // A refused put creates no entry.
      EXPECT_FALSE(std::filesystem::exists(folder() / (key + ".mid")));
    }
  }
}

TEST_F(MidiCache, AFailedDecodeLeavesNoFolderAndTheFormerEntry) {
  // The decode fails before anything is made, so not even the cache folder appears.
  auto failed = put("first", "not base64!");
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(std::filesystem::exists(folder()));

  ASSERT_TRUE(put("piece", "TWFu").ok());
  // A space inside the text fails the decode, and the entry keeps the bytes of the earlier put.
  ASSERT_FALSE(put("piece", "TW Fu").ok());
  EXPECT_EQ(reply_text(read("piece")), "TWFu");
}

TEST_F(MidiCache, ASecondPutReplacesTheFirstUnderTheSamePath) {
  // Both keys map to stem "a_b", so the second put overwrites the first: 8 bytes become "M".
  auto first = put("a:b", "TWFuTWFu");
  auto second = put("a/b", "TQ==");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->text, second->text);
  EXPECT_EQ(file_content(folder() / "a_b.mid"), "M");
}

TEST_F(MidiCache, AKeyNeverStoredIsAMissForPathAndAReadFailure) {
  // `path` reports a miss while `read` gives the system cause, and neither creates the folder.
  EXPECT_EQ(path("never").error(), "cache miss");
  EXPECT_EQ(read("never").error(), "read failed: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(MidiCache, AFolderUnderTheKeysNameIsAHitButNotReadableOrWritable) {
  // A directory named taken.mid makes `path` succeed, but `read` and `put` fail with EISDIR and
  // leave it untouched.
  put_file(folder() / "taken.mid" / "x", "keep");
  const auto before = snapshot(app.root());
  EXPECT_TRUE(path("taken").ok());
  EXPECT_EQ(read("taken").error(), "read failed: Is a directory");
  EXPECT_EQ(put("taken", "TWFu").error(), "write failed: Is a directory");
  EXPECT_EQ(snapshot(app.root()), before);
}

TEST_F(MidiCache, AKeyOfTenThousandCharactersFailsCleanly) {
  // 10000 characters give a file name longer than the system allows: `put` and `read` report that,
  // `path` reports a miss, and nothing on disk changes.
  const std::string key(10'000, 'k');
  ASSERT_TRUE(put("other", "TWFu").ok());
  const auto before = snapshot(app.root());
  EXPECT_EQ(put(key, "TWFu").error(), "write failed: File name too long");
  EXPECT_EQ(path(key).error(), "cache miss");
  EXPECT_EQ(read(key).error(), "read failed: File name too long");
  EXPECT_EQ(snapshot(app.root()), before);
}

TEST_F(MidiCache, LargeEntriesAreDecodedOrRefusedWhole) {
  // 27000000 symbols decode to 27000000 / 4 × 3 = 20250000 bytes, just under 20 MiB (20971520).
  std::string b64(27'000'000, 'A');
  auto stored = put("big", b64);
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(std::filesystem::file_size(folder() / "big.mid"), 20'250'000u);
  EXPECT_TRUE(read("big").ok());

  const auto before = snapshot(app.root());
  // '*' is 42. A single bad symbol near the end refuses the whole put, so the former entry stays.
  b64[26'999'990] = '*';
  EXPECT_EQ(put("big", b64).error(), "base64 decode failed: invalid symbol 42 at offset 26999990");
  // Past the page's import limit of 20 MiB.
  EXPECT_EQ(put("big", std::string(50'000'000, 'A')).error(),
            "write failed: too large: 37500000 bytes, the limit is 20 MiB");
  EXPECT_EQ(std::filesystem::file_size(folder() / "big.mid"), 20'250'000u);
  // The same entry count shows that the refused puts left no temporary files.
  EXPECT_EQ(snapshot(app.root()).size(), before.size());
  // 21 × 1024 × 1024 = 22020096 bytes, placed directly on disk, is refused at the read.
  put_file(folder() / "planted.mid", std::string(21 * 1024 * 1024, 'x'));
  EXPECT_EQ(read("planted").error(), "read failed: too large: 22020096 bytes, the limit is 20 MiB");
}

TEST_F(MidiCache, WithoutALocalDataFolderEveryCommandSaysSo) {
  // An empty local_data makes all three cache commands fail with the same message.
  app.folders().local_data.clear();
  EXPECT_EQ(put("k", "TWFu").error(), "app_local_data_dir failed: unknown path");
  EXPECT_EQ(path("k").error(), "app_local_data_dir failed: unknown path");
  EXPECT_EQ(read("k").error(), "app_local_data_dir failed: unknown path");
}

}  // namespace
