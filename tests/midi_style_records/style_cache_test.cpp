/*
 * Tests the style-profile store in two layers: upsert_style_profile keeps at most 24 profiles in a
 * record, one per exact folder text, newest last; and the cache file under the app data folder,
 * which is saved whole as indented JSON, loaded with a fall-back to an empty record, set aside
 * when unreadable, reset, and shared by threads. The StyleCacheFile fixture gives each test a
 * TestApp over its own scratch root, so file() is a cache path no other test touches.
 */
#include "midi_style/records/style_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/log.hpp"
#include "midi_style/records/style_json_reader.hpp"
#include "midi_style/records/style_json_writer.hpp"
#include "style_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tv::midi_style;
using style_test::sample_profile;

std::vector<std::string> folders_of(const MidiStyleCacheFile& cache) {
  std::vector<std::string> out;
  for (const auto& p : cache.profiles) out.push_back(p.source_folder);
  return out;
}

// Folder texts /music/f<from> up to but not including /music/f<to>.
std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("/music/f" + std::to_string(i));
  return out;
}

// Builds the list directly, not by upsert, so it can hold more than 24 profiles.
MidiStyleCacheFile cache_of(const std::vector<std::string>& folders) {
  MidiStyleCacheFile cache;
  for (const auto& f : folders) cache.profiles.push_back(sample_profile(f, "id" + f));
  return cache;
}

TEST(StyleCacheUpsert, TheTwentyFifthFolderDropsTheFirst) {
  MidiStyleCacheFile cache;
  // 25 distinct folders: the oldest, at the front, is dropped, and latest_profile_id follows the
  // last insert.
  for (const auto& f : numbered(0, 25)) upsert_style_profile(cache, sample_profile(f, "id" + f));
  EXPECT_EQ(folders_of(cache), numbered(1, 25));
  EXPECT_EQ(cache.latest_profile_id, "id/music/f24");
}

TEST(StyleCacheUpsert, AnalysingAFolderAgainReplacesItInPlace) {
  MidiStyleCacheFile cache = cache_of(numbered(0, 24));
  // Re-analysing a stored folder replaces that entry in place and evicts nothing, even with 24
  // stored.
  upsert_style_profile(cache, sample_profile("/music/f0", "new"));
  EXPECT_EQ(folders_of(cache), numbered(0, 24));
  EXPECT_EQ(cache.profiles.front().profile_id, "new");
  EXPECT_EQ(cache.latest_profile_id, "new");

  // A new folder then evicts the front entry, now /music/f0's replacement, and goes to the back.
  upsert_style_profile(cache, sample_profile("/music/f99", "newer"));
  EXPECT_EQ(cache.profiles.front().source_folder, "/music/f1");
  EXPECT_EQ(cache.profiles.back().profile_id, "newer");
}

TEST(StyleCacheUpsert, AnOverfullFileKeepsItsLastTwentyFour) {
  MidiStyleCacheFile cache = cache_of(numbered(0, 30));
  // Thirty stored plus one new keeps the last 23 old ones (f7 to f29) and the new one, 24 in all.
  upsert_style_profile(cache, sample_profile("/music/new", "n"));
  auto expected = numbered(7, 30);
  expected.push_back("/music/new");
  EXPECT_EQ(folders_of(cache), expected);

  MidiStyleCacheFile replaced = cache_of(numbered(0, 30));
  // Replacing f2 in place and trimming to 24 drops f2 itself, yet latest_profile_id still names
  // the replacement.
  upsert_style_profile(replaced, sample_profile("/music/f2", "dropped"));
  EXPECT_EQ(folders_of(replaced), numbered(6, 30));
  EXPECT_EQ(replaced.latest_profile_id, "dropped");
}

TEST(StyleCacheUpsert, FolderTextsAreComparedByteForByte) {
  MidiStyleCacheFile cache;
  // Case and a trailing slash make distinct folders; only the repeated exact text replaces.
  for (const char* f : {"/Music/Jazz", "/music/jazz", "/music/jazz/", "/music/jazz"}) {
    upsert_style_profile(cache, sample_profile(f));
  }
  EXPECT_EQ(folders_of(cache), (std::vector<std::string>{"/Music/Jazz", "/music/jazz", "/music/jazz/"}));
}

TEST(StyleCacheUpsert, StoredCopyHoldsNoNonFiniteNumber) {
  auto profile = sample_profile("/m");
  profile.avg_phrase_gap_beats = std::numeric_limits<double>::quiet_NaN();
  profile.hints.onset_hist16 = {std::numeric_limits<double>::infinity(), 0.5};
  profile.arrangement_mix_v1.required_roles_ratio["bass"] = -std::numeric_limits<double>::infinity();
  MidiStyleCacheFile cache;
  // NaN and both infinities are stored as 0, so the written JSON parses back, while the caller's
  // profile keeps its NaN.
  upsert_style_profile(cache, profile);
  const auto& stored = cache.profiles.front();
  EXPECT_EQ(stored.avg_phrase_gap_beats, 0.0);
  EXPECT_EQ(stored.hints.onset_hist16, (std::vector<double>{0.0, 0.5}));
  EXPECT_EQ(stored.arrangement_mix_v1.required_roles_ratio.at("bass"), 0.0);
  EXPECT_TRUE(std::isnan(profile.avg_phrase_gap_beats));
  EXPECT_TRUE(read_json<MidiStyleCacheFile>(write_json(cache, JsonForm::Pretty)).ok());
}

class StyleCacheFile : public style_test::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    app_ = std::make_unique<style_test::TestApp>(root_);
  }
  const tv::Folders& folders() const { return app_->folders(); }
  fs::path file() const { return app_->cache_file(); }
  CacheFileState load_file_state() const { return load_style_cache_file(folders()).state; }
  std::unique_ptr<style_test::TestApp> app_;
};

TEST_F(StyleCacheFile, SaveWritesTheIndentedFormAndLoadReadsItBack) {
  MidiStyleCacheFile cache = cache_of({"/a", "/b"});
  // Save sets the version itself, so this value is overwritten.
  cache.version = "anything";
  cache.latest_profile_id = "id/b";
  auto before = std::chrono::system_clock::now();
  auto saved = save_style_cache(folders(), cache);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, file().string());

  std::string text = style_test::read_file(file());
  // The file is the pretty form starting with the version, with no newline after the closing
  // brace; updated_at_utc is the save time in Unix seconds, checked within 5 seconds.
  EXPECT_EQ(text.substr(0, 45), "{\n  \"version\": \"tv-midi-style-cache-v1\",\n  \"u");
  EXPECT_EQ(text.back(), '}');
  auto loaded = load_style_cache(folders());
  EXPECT_EQ(loaded.version, "tv-midi-style-cache-v1");
  auto stamp = std::stoll(loaded.updated_at_utc);
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
  EXPECT_GE(stamp, seconds);
  EXPECT_LE(stamp, seconds + 5);
  EXPECT_EQ(text, write_json(loaded, JsonForm::Pretty));
  EXPECT_EQ(folders_of(loaded), (std::vector<std::string>{"/a", "/b"}));
}

TEST_F(StyleCacheFile, LoadAnswersTheDefaultRecordForAbsentOrUnreadableFiles) {
  struct Case {
    const char* name;
    std::optional<std::string> content;
  };
  const std::string valid = R"({"version":"v0","updated_at_utc":"5","profiles":[]})";
  // Each case is one way for load to fall back to the default record: a byte-order mark or text
  // after the root is rejected like a missing profiles field.
  const Case cases[] = {
      {"absent", std::nullopt},
      {"empty", ""},
      {"byte-order mark", "\xEF\xBB\xBF" + valid},
      {"text after the root", valid + "x"},
      {"missing profiles", R"({"version":"v0","updated_at_utc":"5"})"},
      {"not JSON", "garbage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file().parent_path());
    if (c.content) style_test::write_file(file(), *c.content);
    auto loaded = load_style_cache(folders());
    EXPECT_EQ(write_json(loaded, JsonForm::Compact),
              R"({"version":"","updated_at_utc":"","latest_profile_id":null,"profiles":[]})");
    // Load creates the removed cache folder again in every case.
    EXPECT_TRUE(fs::is_directory(file().parent_path()));
  }
  style_test::write_file(file(), valid);
  EXPECT_EQ(load_style_cache(folders()).version, "v0");
}

TEST_F(StyleCacheFile, AnUnreadableFileIsSetAsideBeforeTheNewCacheIsWritten) {
  // store_style_profile moves the broken file aside under an .unreadable- suffix with its bytes
  // kept, warns once with the new path, then writes the new cache.
  style_test::write_file(file(), "{\"version\": broken");
  std::vector<std::string> warnings;
  tv::log::set_hook(
      [](tv::log::Level level, std::string_view, std::string_view message, void* user) {
        if (level == tv::log::Level::Warn) static_cast<std::vector<std::string>*>(user)->emplace_back(message);
      },
      &warnings);
  auto saved = store_style_profile(folders(), sample_profile("/new"));
  // The hook points at a local vector, so it is cleared before the vector goes out of scope.
  tv::log::set_hook(nullptr, nullptr);
  ASSERT_TRUE(saved.ok()) << saved.error();

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(file().parent_path())) {
    if (entry.path().filename().string().starts_with("midi_style_profiles_cache_v1.json.unreadable-")) {
      aside.push_back(entry.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(style_test::read_file(aside.front()), "{\"version\": broken");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings.front().find(aside.front().string()), std::string::npos);
  EXPECT_EQ(folders_of(load_style_cache(folders())), std::vector<std::string>{"/new"});
}

// A cache file past any size 24 profiles reach (a sparse file: its size costs no disk), or a pipe in its place, is
// not read into memory or waited on: it is kept aside like an unreadable file, and the analysis goes on.
TEST_F(StyleCacheFile, AnOversizedOrSpecialCacheFileIsSetAsideUnread) {
  for (const char* kind : {"oversized", "pipe"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(file().parent_path());
    fs::create_directories(file().parent_path());
    if (std::string(kind) == "pipe") {
      ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    } else {
      style_test::write_file(file(), "");
      // One byte past 64 MiB; resizing leaves a sparse file.
      fs::resize_file(file(), (64u << 20) + 1);
    }
    // Both kinds report Unreadable, and store sets exactly one aside before writing.
    EXPECT_EQ(load_file_state(), CacheFileState::Unreadable);
    auto saved = store_style_profile(folders(), sample_profile("/new"));
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(folders_of(load_style_cache(folders())), std::vector<std::string>{"/new"});
    std::size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
      aside += entry.path().filename().string().starts_with("midi_style_profiles_cache_v1.json.unreadable-");
    }
    EXPECT_EQ(aside, 1u);
  }
}

TEST_F(StyleCacheFile, FolderThatCannotBeMadeFailsPathSaveAndReset) {
  fs::create_directories(folders().app_data);
  // A plain file where the cache folder belongs makes folder creation fail.
  style_test::write_file(folders().app_data / "midi_style_cache", "a file where the folder belongs");
  const std::string prefix = "cache dir create failed: ";
  const std::string suffix = " (" + (folders().app_data / "midi_style_cache").string() + ")";
  // Path lookup, save, store and reset all answer an error starting cache dir create failed: and
  // ending with the folder in parentheses.
  for (const auto& error :
       {style_cache_path(folders()).error(), save_style_cache(folders(), {}).error(),
        store_style_profile(folders(), sample_profile("/m")).error(), reset_style_cache(folders()).error()}) {
    EXPECT_TRUE(error.starts_with(prefix)) << error;
    EXPECT_TRUE(error.ends_with(suffix)) << error;
  }
  // Load does not fail here: it answers an empty record.
  EXPECT_EQ(load_style_cache(folders()).profiles.size(), 0u);
}

TEST_F(StyleCacheFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // A non-empty folder at the cache file path makes saving there fail.
  fs::create_directories(file() / "occupied");
  auto saved = save_style_cache(folders(), cache_of({"/a"}));
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().starts_with("cache write failed: ")) << saved.error();
  EXPECT_TRUE(saved.error().ends_with(" (" + file().string() + ")")) << saved.error();
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file().parent_path())) ++entries;
  // Only the occupying folder is left in the cache folder, so the failed save left no other file
  // behind.
  EXPECT_EQ(entries, 1u);
  EXPECT_TRUE(fs::is_directory(file() / "occupied"));
}

TEST_F(StyleCacheFile, ResetDeletesTheFileAndSaysWhetherItExisted) {
  auto first = reset_style_cache(folders());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_FALSE(first->existed);
  // The path is reported even when there was nothing to delete.
  EXPECT_EQ(first->cache_path, file().string());

  ASSERT_TRUE(store_style_profile(folders(), sample_profile("/m")).ok());
  auto second = reset_style_cache(folders());
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->existed);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_FALSE(reset_style_cache(folders())->existed);
}

TEST_F(StyleCacheFile, ResetThatCannotDeleteFails) {
  // A non-empty folder at the file path cannot be removed, so reset fails with that path in
  // parentheses.
  fs::create_directories(file() / "occupied");
  auto reset = reset_style_cache(folders());
  ASSERT_FALSE(reset.ok());
  EXPECT_TRUE(reset.error().starts_with("cache reset failed: ")) << reset.error();
  EXPECT_TRUE(reset.error().ends_with(" (" + file().string() + ")")) << reset.error();
}

TEST_F(StyleCacheFile, ConcurrentAnalysesKeepEveryProfileAndTheFileStaysReadable) {
  std::atomic<bool> done{false};
  std::atomic<int> unreadable{0};
  // The reader loads in a loop while the writers run, so a file caught between states would show
  // as Unreadable.
  std::thread reader([&] {
    while (!done) {
      if (load_style_cache_file(folders()).state == CacheFileState::Unreadable) ++unreadable;
    }
  });
  std::vector<std::thread> writers;
  // Eight writers store three folders each, 24 distinct in all, exactly the cap, so every store
  // must land and none may be lost.
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store_style_profile(folders(), sample_profile(numbered(t * 3 + i, t * 3 + i + 1)[0])).ok());
    });
  }
  for (auto& w : writers) w.join();
  done = true;
  reader.join();
  EXPECT_EQ(unreadable, 0);
  auto stored = folders_of(load_style_cache(folders()));
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), [] {
    auto all = numbered(0, 24);
    return std::set<std::string>(all.begin(), all.end());
  }());
}

TEST_F(StyleCacheFile, AnalysesAndResetsAtOnceNeverMixTheFile) {
  std::atomic<bool> done{false};
  std::atomic<int> unreadable{0};
  std::thread reader([&] {
    while (!done) {
      if (load_style_cache_file(folders()).state == CacheFileState::Unreadable) ++unreadable;
    }
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 6; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 4; ++i) {
        // Thread 0 resets four times while five others store 20 folders, so what survives is not
        // fixed; only what holds in every ordering is checked.
        if (t == 0) {
          ASSERT_TRUE(reset_style_cache(folders()).ok());
        } else {
          ASSERT_TRUE(store_style_profile(folders(), sample_profile(numbered(t * 4 + i, t * 4 + i + 1)[0])).ok());
        }
      }
    });
  }
  for (auto& w : workers) w.join();
  // A store after all threads join must end up last.
  ASSERT_TRUE(store_style_profile(folders(), sample_profile("/last")).ok());
  done = true;
  reader.join();
  EXPECT_EQ(unreadable, 0);
  auto stored = folders_of(load_style_cache(folders()));
  EXPECT_EQ(stored.back(), "/last");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size());
  // Nothing but the cache file remains in its folder: no set-aside or leftover files.
  for (const auto& entry : fs::directory_iterator(file().parent_path())) {
    EXPECT_EQ(entry.path(), file());
  }
}

}  // namespace
