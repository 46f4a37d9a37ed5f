// The style commands through the headless command runner, as the page reaches them: a fresh data folder, the real
// dispatcher, the reply on standard output and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "../midi_style/smf_builder.hpp"
#include "midi_style/records/style_cache.hpp"
#include "midi_style/records/style_json_writer.hpp"
#include "style_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tv::midi_style;

// `exit_code` stays at -1 when the pipe could not be opened or the process did not exit normally.
struct Invocation {
  int exit_code = -1;
  std::string out;
};

// Runs the built runner as a child process. Each runner gets the scratch root as its data home, so
// the runners never touch the user's data.
class StyleInvoke : public style_test::ScratchFolder {
 protected:
  // Fails the test early with a clear message when the runner has not been built next to the
  // tests.
  void SetUp() override {
    ScratchFolder::SetUp();
    ASSERT_TRUE(fs::exists(runner_)) << runner_ << " is built with the program";
  }

  // Arguments are passed inside single quotes: the cases here hold none.
  FILE* start(const std::string& command, const std::string& args = "{}") const {
    // The data home is set only for the child. Standard error is discarded, so `out` holds only
    // what the runner writes to standard output.
    std::string line =
        "XDG_DATA_HOME='" + root_.string() + "' '" + runner_.string() + "' " + command + " '" + args + "' 2>/dev/null";
    // Returns null when the process cannot be started; `finish` turns that into an Invocation with
    // exit code -1.
    return ::popen(line.c_str(), "r");
  }

  // Starts the runner and waits for it, for cases where nothing needs to run at the same time.
  Invocation invoke(const std::string& command, const std::string& args = "{}") const {
    return finish(start(command, args));
  }

  // Reads standard output to end of file before `pclose`, which waits for the child to exit and
  // gives the wait status. The status is then decoded into an exit code.
  static Invocation finish(FILE* pipe) {
    Invocation result;
    if (!pipe) return result;
    char buffer[4096];
    // Reads until fread returns 0, at end of file or on error, appending only the bytes actually
    // read.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    int status = ::pclose(pipe);
    // Trailing newlines are removed afterwards, so expected reply texts can be compared without
    // them.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!result.out.empty() && result.out.back() == '\n') result.out.pop_back();
    return result;
  }

  // The cache path the runner is expected to use under the scratch data home. It is used both to
  // plant a cache and to check whether one exists.
  fs::path cache_file() const { return root_ / "com.tovalune.app" / "midi_style_cache" / kCacheFileName; }

  // The runner's location comes from the build folder given to the compiler.
  fs::path runner_ = fs::path(TOVALUNE_BUILD_DIR) / "tovalune-invoke";
};

// A cache written in pretty form comes back as a sorted tree, so the reply is produced from the
// loaded record and is not a copy of the file's text. Payload keys are ignored here as well.
TEST_F(StyleInvoke, GetAndResetOfAStoredCache) {
  const std::string empty = R"({"latest_profile_id":null,"profiles":[],"updated_at_utc":"","version":""})";
  auto get = invoke("tv_get_midi_style_profiles_cache");
  EXPECT_EQ(get.exit_code, 0);
  EXPECT_EQ(get.out, empty);

  MidiStyleCacheFile cache;
  cache.version = kCacheVersion;
  cache.updated_at_utc = "1765600000";
  cache.latest_profile_id = "midi_style_b";
  cache.profiles = {style_test::sample_profile("/music/a", "midi_style_a"),
                    style_test::sample_profile("/music/b", "midi_style_b")};
  style_test::write_file(cache_file(), write_json(cache, JsonForm::Pretty));
  get = invoke("tv_get_midi_style_profiles_cache", R"({"any":"keys"})");
  EXPECT_EQ(get.exit_code, 0);
  EXPECT_EQ(get.out, write_json(cache, JsonForm::SortedTree));

  // The path is quoted by hand, which gives the same text as JSON encoding only while it holds no
  // quote or backslash.
  const std::string path = "\"" + cache_file().string() + "\"";
  auto reset = invoke("tv_reset_midi_style_profiles_cache");
  EXPECT_EQ(reset.exit_code, 0);
  EXPECT_EQ(reset.out, R"({"cache_path":)" + path + R"(,"existed":true,"ok":true,"reset":true})");
  EXPECT_FALSE(fs::exists(cache_file()));
  EXPECT_EQ(invoke("tv_reset_midi_style_profiles_cache").out,
            R"({"cache_path":)" + path + R"(,"existed":false,"ok":true,"reset":true})");
  EXPECT_EQ(invoke("tv_get_midi_style_profiles_cache").out, empty);
}

// A failed command exits with status 1 and puts its error on standard output.
TEST_F(StyleInvoke, AnalyzeAnswersArgumentAndFolderErrors) {
  auto missing = invoke("tv_analyze_midi_folder", R"({"folderPath":"/no/such/folder"})");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "Folder not found: /no/such/folder");

  // The folder exists, so the float override is the only reason for the refusal. No cache file may
  // be created.
  auto bad = invoke("tv_analyze_midi_folder", R"({"folderPath":"/tmp","overrides":{"a.mid":1.5}})");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.out,
            "invalid args `overrides` for command `tv_analyze_midi_folder`: invalid type: floating point `1.5`, "
            "expected u64");
  EXPECT_FALSE(fs::exists(cache_file()));
}

// Separate runner processes share the one cache file: none of them may undo another's update.
TEST_F(StyleInvoke, EightAnalysesStartedTogetherKeepEightProfiles) {
  // One track with 64 short notes whose pitches cycle through 60 to 71. The same bytes go into
  // each of the eight folders.
  tv::test::SmfBuilder smf;
  auto& lead = smf.track().name(0, "Lead");
  for (int i = 0; i < 64; ++i) lead.on(0, 0, 60 + i % 12).off(240, 0, 60 + i % 12);
  lead.end();
  std::vector<std::string> folders;
  for (int f = 0; f < 8; ++f) {
    folders.push_back((root_ / "music" / ("folder-" + std::to_string(f))).string());
    auto bytes = smf.bytes();
    style_test::write_file(fs::path(folders.back()) / "a.mid", std::string(bytes.begin(), bytes.end()));
  }
  // Each round starts from a reset cache. All eight runners are started before any is waited on,
  // so their reads and writes of the cache overlap.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(invoke("tv_reset_midi_style_profiles_cache").exit_code, 0);
    std::vector<FILE*> running;
    for (const auto& folder : folders) {
      running.push_back(start("tv_analyze_midi_folder", R"({"folderPath":")" + folder + R"("})"));
    }
    // Every runner must exit with status 0 before the stored profiles are counted.
    for (FILE* pipe : running) EXPECT_EQ(finish(pipe).exit_code, 0);
    std::set<std::string> stored;
    const fs::path data = root_ / "com.tovalune.app";
    // Points both data folders at the runners' data home, so the test reads the same cache file
    // that the runners wrote.
    for (const auto& profile :
         load_style_cache(tv::Folders{.local_data = data, .app_data = data, .resource = {}, .build_root = {}})
             .profiles) {
      stored.insert(profile.source_folder);
    }
    // Each folder must appear once among the stored source folders. A lost update by any runner
    // would leave one of them out.
    EXPECT_EQ(stored, std::set<std::string>(folders.begin(), folders.end()));
  }
}

}  // namespace
