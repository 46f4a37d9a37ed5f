/*
 * Tests the four style commands by calling their rows in the command table directly against a
 * scratch data folder, with no runner process in between. The fixture builds a test app over the
 * scratch root, and `invoke` finds a command by name and calls its body with a JSON payload. Each
 * test then checks the exact reply text or error and what was left on disk. The analyze cases fix
 * the order in which arguments are checked and how failed stores and other cache versions are
 * handled. The listing cases fix which files a folder yields and how their paths are written.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/command_table.hpp"
#include "midi_style/records/style_cache.hpp"
#include "midi_style/records/style_json_writer.hpp"
#include "style_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tv::midi_style;

// Fixture over the shared scratch folder. `app_` is rebuilt for every test, so no cache or state
// carries over between tests.
class StyleCommands : public style_test::ScratchFolder {
 protected:
  // The base SetUp must run first, so that `root_` exists before the test app is built over it.
  void SetUp() override {
    ScratchFolder::SetUp();
    app_ = std::make_unique<style_test::TestApp>(root_);
  }

  // Calls the command body directly, so the row's run mode is not applied here;
  // AllRunOnTheWorkerPool checks the mode separately. A name with no row gives a failed reply
  // rather than a crash, so a misspelt command fails the test's ok() check.
  tv::Reply invoke(std::string_view name, const nlohmann::json& payload) {
    for (auto& row : tv::style_command_rows()) {
      if (row.name == name) return row.body(*app_, tv::Args(name, payload));
    }
    return tv::fail("no such command");
  }

  // Where the commands keep the cache, as the test app reports it; tests use its parent to reach
  // the cache folder.
  fs::path file() const { return app_->cache_file(); }
  std::unique_ptr<style_test::TestApp> app_;
};

// Pins both the number of style commands and that each runs spawned, so a new row must be added
// here on purpose. The streamed row name shows which row failed.
TEST_F(StyleCommands, AllRunOnTheWorkerPool) {
  auto rows = tv::style_command_rows();
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) EXPECT_EQ(row.mode, tv::RunMode::Spawned) << row.name;
}

// An unknown key in the payload is ignored. With no cache file the reply is the default record
// with its keys sorted and `latest_profile_id` as null. The assertions require the cache folder to
// exist afterwards while no cache file is written.
TEST_F(StyleCommands, GetWithoutCacheAnswersTheDefaultRecordAndLeavesTheFolder) {
  auto reply = invoke("tv_get_midi_style_profiles_cache", nlohmann::json::object({{"ignored", 1}}));
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->text, R"({"latest_profile_id":null,"profiles":[],"updated_at_utc":"","version":""})");
  EXPECT_TRUE(fs::is_directory(file().parent_path()));
  EXPECT_FALSE(fs::exists(file()));
}

// The reply must match the stored cache written as a sorted tree, byte for byte. Sorting puts
// `latest_profile_id` first at the top level, `accomp_v1` first inside a profile and `version`
// last.
TEST_F(StyleCommands, GetAnswersTheStoredCacheAsASortedTree) {
  auto profile = style_test::sample_profile("/music/jazz", "midi_style_abc");
  ASSERT_TRUE(store_style_profile(app_->folders(), profile).ok());
  auto reply = invoke("tv_get_midi_style_profiles_cache", nlohmann::json::object());
  ASSERT_TRUE(reply.ok()) << reply.error();
  auto cache = load_style_cache(app_->folders());
  EXPECT_EQ(reply->text, write_json(cache, JsonForm::SortedTree));
  EXPECT_TRUE(reply->text.starts_with(R"({"latest_profile_id":"midi_style_abc","profiles":[{"accomp_v1":)"))
      << reply->text.substr(0, 80);
  EXPECT_NE(reply->text.find(R"("version":"tv-midi-style-cache-v1"})"), std::string::npos);
}

// A readable cache with a version text other than the current one is answered as it stands, with
// the absent `latest_profile_id` filled in as null. A truncated file is answered as the default
// record, not as an error.
TEST_F(StyleCommands, GetAnswersAnotherVersionUnchangedAndAnUnparsableFileAsDefault) {
  style_test::write_file(file(), R"({"version":"v9","updated_at_utc":"7","profiles":[]})");
  EXPECT_EQ(invoke("tv_get_midi_style_profiles_cache", {})->text,
            R"({"latest_profile_id":null,"profiles":[],"updated_at_utc":"7","version":"v9"})");
  style_test::write_file(file(), R"({"version":"v9",)");
  EXPECT_EQ(invoke("tv_get_midi_style_profiles_cache", {})->text,
            R"({"latest_profile_id":null,"profiles":[],"updated_at_utc":"","version":""})");
}

TEST_F(StyleCommands, ResetAnswersWhetherTheFileExisted) {
  // The path is encoded through the JSON library so that its quotes and any escapes match the
  // reply text exactly.
  const std::string path = nlohmann::json(file().string()).dump();
  // Resetting when there is no file still succeeds and reports `existed` as false.
  auto absent = invoke("tv_reset_midi_style_profiles_cache", {});
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_EQ(absent->text, R"({"cache_path":)" + path + R"(,"existed":false,"ok":true,"reset":true})");

  ASSERT_TRUE(store_style_profile(app_->folders(), style_test::sample_profile("/m")).ok());
  // Only a reset that deletes a real file reports `existed` as true. The next reset sees no file
  // again, so repeated resets always succeed.
  EXPECT_EQ(invoke("tv_reset_midi_style_profiles_cache", {})->text,
            R"({"cache_path":)" + path + R"(,"existed":true,"ok":true,"reset":true})");
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(invoke("tv_reset_midi_style_profiles_cache", {})->text,
            R"({"cache_path":)" + path + R"(,"existed":false,"ok":true,"reset":true})");
}

// One refused analyze call: a name for the trace, the payload, and the exact error text expected.
struct AnalyzeCase {
  const char* name;
  nlohmann::json payload;
  std::string error;
};

// The cases fix the order of the checks. A missing `folderPath` is reported before a bad
// `overrides`. Override values are checked before the folder's existence. The NUL and length rules
// come before the folder-not-found case.
TEST_F(StyleCommands, AnalyzeRefusesBadArgumentsBeforeTouchingTheDisk) {
  const std::string folder = root_.string();
  const std::string file_path = (root_ / "song.mid").string();
  // A regular file that begins like a MIDI header, so the last case has a path that exists but is
  // not a folder.
  style_test::write_file(file_path, "MThd");
  // Prefix shared by every error about `overrides`. The text after it differs for each kind of bad
  // value.
  const std::string overrides = "invalid args `overrides` for command `tv_analyze_midi_folder`: ";
  const AnalyzeCase cases[] = {
      {"folderPath missing",
       {{"overrides", nullptr}},
       "invalid args `folderPath` for command `tv_analyze_midi_folder`: command tv_analyze_midi_folder missing "
       "required key folderPath"},
      {"folderPath null",
       {{"folderPath", nullptr}},
       "invalid args `folderPath` for command `tv_analyze_midi_folder`: invalid type: null, expected a string"},
      {"folderPath missing, bad overrides",
       {{"overrides", -1}},
       "invalid args `folderPath` for command `tv_analyze_midi_folder`: command tv_analyze_midi_folder missing "
       "required key folderPath"},
      {"override -1",
       {{"folderPath", folder}, {"overrides", {{"a.mid", -1}}}},
       overrides + "invalid value: integer `-1`, expected u64"},
      {"override 1.5",
       {{"folderPath", folder}, {"overrides", {{"a.mid", 1.5}}}},
       overrides + "invalid type: floating point `1.5`, expected u64"},
      {"override 5.0",
       {{"folderPath", folder}, {"overrides", {{"a.mid", 5.0}}}},
       overrides + "invalid type: floating point `5.0`, expected u64"},
      {"override text",
       {{"folderPath", folder}, {"overrides", {{"a.mid", "2"}}}},
       overrides + "invalid type: string \"2\", expected u64"},
      {"override null",
       {{"folderPath", folder}, {"overrides", {{"a.mid", nullptr}}}},
       overrides + "invalid type: null, expected u64"},
      {"overrides array",
       {{"folderPath", folder}, {"overrides", {1, 2}}},
       overrides + "invalid type: sequence, expected a map"},
      {"overrides before folder check",
       {{"folderPath", "/no/such/folder"}, {"overrides", {{"a.mid", -1}}}},
       overrides + "invalid value: integer `-1`, expected u64"},
      {"empty folder text", {{"folderPath", ""}}, "Folder not found: "},
      {"folder with a NUL",
       {{"folderPath", folder + std::string(1, '\0') + "x"}},
       "invalid args `folderPath` for command `tv_analyze_midi_folder`: a path may not hold a NUL character"},
      {"folder beyond the path limit",
       {{"folderPath", folder + "/" + std::string(5000, 'f')}},
       "invalid args `folderPath` for command `tv_analyze_midi_folder`: a path may not be longer than 4096 bytes"},
      {"missing folder", {{"folderPath", "/no/such/folder"}}, "Folder not found: /no/such/folder"},
      {"a file", {{"folderPath", file_path}}, "Folder not found: " + file_path},
  };
  // ASSERT_FALSE stops at the first payload that is wrongly accepted, and the scoped trace names
  // it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = invoke("tv_analyze_midi_folder", c.payload);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
  // No refused call may create the app data folder, which shows that each one failed before
  // anything was written.
  EXPECT_FALSE(fs::exists(app_->folders().app_data));
}

// The three payloads differ only in their overrides: none, null, and a count for a file that is
// not in the folder. All three must give the same answer.
TEST_F(StyleCommands, AnalyzeAnswersTheFolderAndStoresItsProfileOnce) {
  for (const auto& payload : {nlohmann::json{{"folderPath", root_.string()}},
                              nlohmann::json{{"folderPath", root_.string()}, {"overrides", nullptr}},
                              nlohmann::json{{"folderPath", root_.string()}, {"overrides", {{"a.mid", 2}}}}}) {
    auto reply = invoke("tv_analyze_midi_folder", payload);
    ASSERT_TRUE(reply.ok()) << reply.error();
    auto answer = nlohmann::json::parse(reply->text);
    EXPECT_EQ(answer["folder_path"], root_.string());
    // The scratch root holds no MIDI files when analyzed, so both counts are zero and `files` is
    // an empty array.
    EXPECT_EQ(answer["scanned_files"], 0);
    EXPECT_EQ(answer["midi_files"], 0);
    EXPECT_EQ(answer["files"], nlohmann::json::array());
    EXPECT_EQ(answer["cache_path"], file().string());
    EXPECT_EQ(answer["cache_error"], nullptr);
    EXPECT_EQ(answer["profile"]["source_folder"], root_.string());
    EXPECT_EQ(answer["profile"]["ppq_ref"], 480);
    auto cache = load_style_cache(app_->folders());
    // After each run the cache holds exactly one profile, so analyzing the same folder again
    // replaces its profile instead of adding a second one. The stored latest id must be the id of
    // the profile just returned.
    ASSERT_EQ(cache.profiles.size(), 1u);
    EXPECT_EQ(cache.latest_profile_id, answer["profile"]["profile_id"].get<std::string>());
  }
}

// A full disk or an unwritable data folder must not throw the finished analysis away.
TEST_F(StyleCommands, AnAnalysisWhoseProfileCannotBeStoredIsStillAnswered) {
  // A regular file placed where the cache folder belongs makes creating that folder fail.
  style_test::write_file(file().parent_path(), "a file where the cache folder belongs");
  auto reply = invoke("tv_analyze_midi_folder", {{"folderPath", root_.string()}});
  ASSERT_TRUE(reply.ok()) << reply.error();
  auto answer = nlohmann::json::parse(reply->text);
  EXPECT_EQ(answer["profile"]["source_folder"], root_.string());
  // When storing fails, `cache_path` is empty and `cache_error` holds the reason, while the reply
  // itself stays ok.
  EXPECT_EQ(answer["cache_path"], "");
  ASSERT_TRUE(answer["cache_error"].is_string());
  EXPECT_TRUE(answer["cache_error"].get<std::string>().starts_with("cache dir create failed: "))
      << answer["cache_error"];
}

// A cache that a later version wrote is not rewritten in the current form (which would drop what it adds): it is
// kept aside like an unreadable one. Other version texts of the same shape are still taken as they are.
TEST_F(StyleCommands, ACacheOfANewerVersionIsKeptAside) {
  // Same shape as a current cache but with a later version text and an extra member `x`. Both must
  // survive untouched in the file set aside.
  const std::string newer = R"({"version":"tv-midi-style-cache-v2","updated_at_utc":"7","profiles":[],"x":1})";
  style_test::write_file(file(), newer);
  ASSERT_TRUE(invoke("tv_analyze_midi_folder", {{"folderPath", root_.string()}}).ok());
  std::vector<fs::path> aside;
  // Collects files whose names begin with the cache file's name followed by `.unreadable-`.
  // Exactly one such file is expected, holding the newer text byte for byte.
  for (const auto& e : fs::directory_iterator(file().parent_path())) {
    if (e.path().filename().string().starts_with(file().filename().string() + ".unreadable-")) aside.push_back(e);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(style_test::read_file(aside[0]), newer);
  // The cache written after the move is in the current version.
  EXPECT_EQ(load_style_cache(app_->folders()).version, kCacheVersion);

  // A version text that only starts like the current one is not treated as newer. The analysis
  // succeeds and the reloaded cache holds one profile.
  style_test::write_file(file(), R"({"version":"tv-midi-style-cache-v1x","updated_at_utc":"7","profiles":[]})");
  ASSERT_TRUE(invoke("tv_analyze_midi_folder", {{"folderPath", root_.string()}}).ok());
  EXPECT_EQ(load_style_cache(app_->folders()).profiles.size(), 1u);
}

}  // namespace

namespace {

// Local helper used by the listing tests. It creates the parent folders first, so deep paths such
// as `Rock/Classic Rock` can be written in one call.
void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The folder is given as `Lib/Rock/..`, so the reply must report the resolved `Lib` path. A
// symlinked folder is followed, and its files are listed under the link's name. Extensions match
// without regard to case (`b.MIDI`), and `notes.txt` is left out.
TEST_F(StyleCommands, ListingGivesTheMidiFilesBelowTheCanonicalFolderWithSizesAndDates) {
  auto lib = root_ / "Lib";
  write_file(lib / "Rock" / "Classic Rock" / "a.mid", "abc");
  write_file(lib / "Rock" / "b.MIDI", "12345");
  write_file(lib / "notes.txt", "x");
  fs::create_directories(root_ / "elsewhere");
  write_file(root_ / "elsewhere" / "outside.mid", "zz");
  fs::create_directory_symlink(root_ / "elsewhere", lib / "link");
  auto reply = invoke("tv_list_midi_folder_files", {{"folderPath", (root_ / "Lib" / "Rock" / "..").string()}});
  ASSERT_TRUE(reply.ok()) << reply.error();
  auto answer = nlohmann::json::parse(reply->text);
  EXPECT_EQ(answer["folder_path"], fs::canonical(lib).string());
  EXPECT_EQ(answer["root_name"], "Lib");
  std::vector<std::string> rel;
  for (const auto& f : answer["files"]) rel.push_back(f["rel_path"]);
  // Expected order: nested paths under `Rock` first, then `link`. Paths are relative to `Lib` and
  // use forward slashes.
  EXPECT_EQ(rel, (std::vector<std::string>{"Rock/Classic Rock/a.mid", "Rock/b.MIDI", "link/outside.mid"}));
  // Index 1 is `b.MIDI`, written as five bytes.
  EXPECT_EQ(answer["files"][1]["size"], 5);
  EXPECT_GT(answer["files"][0]["mtime_ms"].get<std::int64_t>(), 1'000'000'000'000);
}

// A regular file and a missing path give the same error, which repeats the path as given. A
// payload without `folderPath` gives the shared missing-key error.
TEST_F(StyleCommands, ListingRefusesWhatIsNotAFolder) {
  write_file(root_ / "song.mid", "x");
  for (const auto& path : {(root_ / "song.mid").string(), (root_ / "missing").string()}) {
    auto reply = invoke("tv_list_midi_folder_files", {{"folderPath", path}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Folder not found: " + path);
  }
  auto reply = invoke("tv_list_midi_folder_files", nlohmann::json::object());
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "invalid args `folderPath` for command `tv_list_midi_folder_files`: "
            "command tv_list_midi_folder_files missing required key folderPath");
}
