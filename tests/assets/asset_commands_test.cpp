// The resource commands through their rows: reads, the resolved path and the SFZ listing.
#include <gtest/gtest.h>

#include "../commands/temp_app.hpp"

namespace {

using nlohmann::json;
using tv::testing::put_file;
using tv::testing::reply_text;
using tv::testing::TempApp;

class AssetCommands : public ::testing::Test {
 protected:
  TempApp app;
  std::filesystem::path program() const { return app.folders().resource; }
  tv::Reply list(const std::string& base) { return app.run("tv_list_sfz", {{"base", base}}); }
  std::vector<std::string> listed(const std::string& base) {
    auto reply = list(base);
    EXPECT_TRUE(reply.ok()) << reply.error();
    return reply.ok() ? json::parse(reply->text).get<std::vector<std::string>>() : std::vector<std::string>{};
  }
};

TEST_F(AssetCommands, ListsSfzProgramsInByteOrderSkippingOtherFiles) {
  const auto pack = program() / "assets/Pack";
  put_file(pack / "extra.SFZ", "");
  put_file(pack / "Programs/Kit.sfz", "");
  put_file(pack / "notes.txt", "");
  put_file(pack / ".sfz", "");
  put_file(pack / "x.sfz/inner.sfz", "");
  put_file(pack / "Programs/b.sfz", "");
  put_file(pack / "Programs/Z.sfz", "");
  put_file(program() / "elsewhere/hidden.sfz", "");
  std::filesystem::create_directory_symlink(program() / "elsewhere", pack / "linked");
  std::filesystem::create_symlink(program() / "elsewhere/hidden.sfz", pack / "link.sfz");

  const std::vector<std::string> expected{"Programs/Kit.sfz", "Programs/Z.sfz", "Programs/b.sfz", "extra.SFZ",
                                          "x.sfz/inner.sfz"};
  for (const char* base : {"assets/Pack", "\\assets\\Pack\\", "assets//Pack"}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(listed(base), expected);
  }
}

TEST_F(AssetCommands, ASingleDotListsTheWholeResourceFolder) {
  put_file(program() / "assets/Lowbraid/a.sfz", "");
  put_file(program() / "top.sfz", "");
  EXPECT_EQ(listed("."), (std::vector<std::string>{"assets/Lowbraid/a.sfz", "top.sfz"}));
  EXPECT_EQ(listed("assets/Lowbraid/"), (std::vector<std::string>{"a.sfz"}));
}

TEST_F(AssetCommands, APackOnlyUnderTheBuildTimeRootIsListedFromThere) {
  put_file(app.folders().build_root / "assets/Reedmoor/Programs/alto.sfz", "");
  EXPECT_EQ(listed("assets/Reedmoor"), (std::vector<std::string>{"Programs/alto.sfz"}));
  std::filesystem::create_directories(program() / "assets/Reedmoor");
  EXPECT_EQ(listed("assets/Reedmoor"), std::vector<std::string>{});
}

struct Refusal {
  const char* command;
  const char* key;
  const char* given;
  const char* error;
};

TEST_F(AssetCommands, PathFailuresComeBeforeAnyRead) {
  put_file(program() / "assets/file.txt", "x");
  const Refusal cases[] = {
      {"tv_list_sfz", "base", "", "empty path"},
      {"tv_list_sfz", "base", "assets/../..", "forbidden path: assets/../.."},
      {"tv_list_sfz", "base", "assets/file.txt", "read_dir failed: Not a directory"},
      {"tv_list_sfz", "base", "assets/none", "resource not found: assets/none"},
      {"tv_read_asset_text", "path", " / ", "empty path"},
      {"tv_read_asset_text", "path", "C:\\Windows\\win.ini", "forbidden path: C:/Windows/win.ini"},
      {"tv_read_asset_text", "path", "assets/none.sfz", "resource not found: assets/none.sfz"},
      {"tv_read_asset_text", "path", "assets", "read_to_string failed: Is a directory"},
      {"tv_read_asset_bin", "path", "../etc/passwd", "forbidden path: ../etc/passwd"},
      {"tv_read_asset_bin", "path", "assets", "read failed: Is a directory"},
      {"tv_resolve_asset_path", "path", "assets/none", "resource not found: assets/none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.given);
    auto reply = app.run(c.command, {{c.key, c.given}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
}

TEST_F(AssetCommands, ReadsTextOnlyWhenItIsUtf8) {
  put_file(program() / "assets/Reedmoor/Programs/a.sfz", "\xef\xbb\xbf<region> sample=a.wav\n");
  put_file(program() / "assets/Reedmoor/Programs/latin.sfz", "// caf\xe9\n");
  auto text = app.run("tv_read_asset_text", {{"path", " \\assets\\Reedmoor\\Programs\\a.sfz "}});
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(reply_text(text), "\xef\xbb\xbf<region> sample=a.wav\n");
  auto latin = app.run("tv_read_asset_text", {{"path", "assets/Reedmoor/Programs/latin.sfz"}});
  EXPECT_EQ(latin.error(), "read_to_string failed: stream did not contain valid UTF-8 (byte offset 6)");
}

TEST_F(AssetCommands, ReadsBytesAsACompactNumberArray) {
  put_file(program() / "assets/s.wav", std::string("RIFF\0\xff", 6));
  put_file(program() / "assets/empty.wav", "");
  EXPECT_EQ(app.run("tv_read_asset_bin", {{"path", "assets/s.wav"}})->text, "[82,73,70,70,0,255]");
  EXPECT_EQ(app.run("tv_read_asset_bin", {{"path", "assets/empty.wav"}})->text, "[]");
}

TEST_F(AssetCommands, ResolvesFilesAndFoldersToAbsolutePaths) {
  put_file(program() / "assets/soundfonts/FluidR3_GM.sf2", "sf");
  EXPECT_EQ(reply_text(app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/FluidR3_GM.sf2"}})),
            (program() / "assets/soundfonts/FluidR3_GM.sf2").string());
  EXPECT_EQ(reply_text(app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/"}})),
            (program() / "assets/soundfonts").string());
}

}  // namespace

namespace {

// The build lays the resource folder out beside its programs, with the General MIDI SoundFont in it.
TEST(BuildOutput, HoldsTheResourceFolderBesideThePrograms) {
  TempApp app;
  app.folders().resource = TOVALUNE_BUILD_DIR;
  app.folders().build_root.clear();
  auto soundfont = app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/FluidR3_GM.sf2"}});
  ASSERT_TRUE(soundfont.ok()) << soundfont.error();
  EXPECT_EQ(reply_text(soundfont), std::string(TOVALUNE_BUILD_DIR) + "/assets/soundfonts/FluidR3_GM.sf2");
  EXPECT_GT(std::filesystem::file_size(reply_text(soundfont)), 100'000'000u);
}

}  // namespace
