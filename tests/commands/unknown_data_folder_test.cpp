// Without HOME the per-user data folder is unknown: the commands that keep data there say so and touch nothing,
// least of all the folder the program was started in.
#include <gtest/gtest.h>

#include "temp_app.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tv::testing::put_file;
using tv::testing::snapshot;
using tv::testing::TempApp;

// Runs the test inside the scratch folder, as a program started there would.
class UnknownDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    app.folders().local_data.clear();
    app.folders().app_data.clear();
    put_file(app.root() / "pieces" / "tune.mid", "MThd");
    fs::current_path(app.root());
  }
  void TearDown() override { fs::current_path(started_in_); }

  TempApp app;
  fs::path started_in_ = fs::current_path();
};

TEST_F(UnknownDataFolder, CacheCommandsSaySoAndTouchNothing) {
  const auto before = snapshot(app.root());
  const std::pair<const char*, json> calls[] = {
      {"tv_midi_cache_put_b64", {{"key", "k"}, {"b64", "TWFu"}}},
      {"tv_midi_cache_path", {{"key", "k"}}},
      {"tv_midi_cache_read_b64", {{"key", "k"}}},
      {"tv_get_midi_style_profiles_cache", json::object()},
      {"tv_reset_midi_style_profiles_cache", json::object()},
  };
  for (const auto& [command, args] : calls) {
    SCOPED_TRACE(command);
    auto reply = app.run(command, args);
    ASSERT_FALSE(reply.ok()) << reply->text;
    EXPECT_EQ(reply.error(), "app_local_data_dir failed: unknown path");
  }
  // A finished analysis is answered; the answer tells why its profile was not kept.
  auto analysis = app.run("tv_analyze_midi_folder", {{"folderPath", (app.root() / "pieces").string()}});
  ASSERT_TRUE(analysis.ok()) << analysis.error();
  EXPECT_EQ(json::parse(analysis->text).value("cache_error", ""), "app_local_data_dir failed: unknown path");
  EXPECT_EQ(snapshot(app.root()), before);
}

}  // namespace
