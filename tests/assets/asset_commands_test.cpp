// The resource commands through their rows: reads, the resolved path and the SFZ listing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../commands/temp_app.hpp"

namespace {

using nlohmann::json;
using tv::testing::put_file;
using tv::testing::reply_text;
using tv::testing::TempApp;

// Each test gets a fresh TempApp; program() is its resource folder, and list() and listed() run
// tv_list_sfz, reading the reply as a JSON array of paths.
class AssetCommands : public ::testing::Test {
 protected:
  TempApp app;
  std::filesystem::path program() const { return app.folders().resource; }
  tv::Reply list(const std::string& base) { return app.run("tv_list_sfz", {{"base", base}}); }
  std::vector<std::string> listed(const std::string& base) {
    auto reply = list(base);
    EXPECT_TRUE(reply.ok()) << reply.error();
    // On failure the expectation is recorded and an empty list returned, so the caller's
    // comparison still runs.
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

  // The expected list shows the rules: paths relative to the base, byte order so Kit and Z precede
  // b, the extension matched in any case, a bare .sfz name, other files and both links left out,
  // and a folder named x.sfz searched, not listed.
  const std::vector<std::string> expected{"Programs/Kit.sfz", "Programs/Z.sfz", "Programs/b.sfz", "extra.SFZ",
                                          "x.sfz/inner.sfz"};
  // Backslashes, leading and trailing separators and a doubled slash all name the same base.
  for (const char* base : {"assets/Pack", "\\assets\\Pack\\", "assets//Pack"}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(listed(base), expected);
  }
}

TEST_F(AssetCommands, ASingleDotListsTheWholeResourceFolder) {
  put_file(program() / "assets/Lowbraid/a.sfz", "");
  put_file(program() / "top.sfz", "");
  // A single dot lists from the resource folder itself; a trailing slash on the base changes
  // nothing.
  EXPECT_EQ(listed("."), (std::vector<std::string>{"assets/Lowbraid/a.sfz", "top.sfz"}));
  EXPECT_EQ(listed("assets/Lowbraid/"), (std::vector<std::string>{"a.sfz"}));
}

TEST_F(AssetCommands, APackOnlyUnderTheBuildTimeRootIsListedFromThere) {
  put_file(app.folders().build_root / "assets/Reedmoor/Programs/alto.sfz", "");
  // Found only under the build-time root, the pack is listed from there.
  EXPECT_EQ(listed("assets/Reedmoor"), (std::vector<std::string>{"Programs/alto.sfz"}));
  std::filesystem::create_directories(program() / "assets/Reedmoor");
  // Once the resource folder holds a folder of that name, even empty, it is listed instead: an
  // empty list, not an error.
  EXPECT_EQ(listed("assets/Reedmoor"), std::vector<std::string>{});
}

// One call expected to fail: the command, its argument key, the value given and the exact error
// text.
struct Refusal {
  const char* command;
  const char* key;
  const char* given;
  const char* error;
};

TEST_F(AssetCommands, PathFailuresComeBeforeAnyRead) {
  put_file(program() / "assets/file.txt", "x");
  // Spaces around a slash count as empty and a drive path is echoed with forward slashes; the
  // other failures carry the operation name and the system's error text.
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
    // ASSERT ends the whole test at the first case that wrongly succeeds.
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
}

// A link planted in the resource folder may not lead the commands outside it: the asset scheme refuses the same
// link. Links that stay inside (or lead into the build-time root) keep working.
TEST_F(AssetCommands, LinksLeadingOutOfTheResourceFoldersAreNotFollowed) {
  put_file(app.root() / "secret/shadow", "root:x");
  put_file(app.root() / "secret/pack/a.sfz", "<region>");
  put_file(program() / "assets/real.sfz", "<group>");
  put_file(app.folders().build_root / "assets/shared.sfz", "<control>");
  std::filesystem::create_directories(program() / "assets");
  std::filesystem::create_symlink(app.root() / "secret/shadow", program() / "assets/shadow.sfz");
  std::filesystem::create_symlink(app.root() / "secret/pack", program() / "assets/Pack");
  std::filesystem::create_symlink(app.root() / "secret", program() / "assets/up");
  std::filesystem::create_symlink("real.sfz", program() / "assets/alias.sfz");
  std::filesystem::create_symlink(app.folders().build_root / "assets/shared.sfz", program() / "assets/shared.sfz");
  // Links leading out are answered as not found, like a missing file, not as forbidden paths.
  const Refusal cases[] = {
      {"tv_read_asset_text", "path", "assets/shadow.sfz", "resource not found: assets/shadow.sfz"},
      {"tv_read_asset_bin", "path", "assets/shadow.sfz", "resource not found: assets/shadow.sfz"},
      {"tv_read_asset_text", "path", "assets/up/shadow", "resource not found: assets/up/shadow"},
      {"tv_resolve_asset_path", "path", "assets/Pack/a.sfz", "resource not found: assets/Pack/a.sfz"},
      {"tv_list_sfz", "base", "assets/Pack", "resource not found: assets/Pack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.given);
    auto reply = app.run(c.command, {{c.key, c.given}});
    ASSERT_FALSE(reply.ok()) << reply->text;
    EXPECT_EQ(reply.error(), c.error);
  }
  // A relative link to a sibling inside the folder is followed.
  EXPECT_EQ(reply_text(app.run("tv_read_asset_text", {{"path", "assets/alias.sfz"}})), "<group>");
  // A link into the build-time root is followed too.
  EXPECT_EQ(reply_text(app.run("tv_read_asset_text", {{"path", "assets/shared.sfz"}})), "<control>");
}

// Special files and sizes: a pipe or device in the resource folder is refused without waiting on it; a text is
// read up to 16 MiB (a sparse file: the size costs no disk); a path longer than the system's limit is refused first.
TEST_F(AssetCommands, SpecialFilesLargeTextsAndLongPathsAreRefused) {
  std::filesystem::create_directories(program() / "assets");
  ASSERT_EQ(::mkfifo((program() / "assets/pipe.sfz").c_str(), 0600), 0);
  // The device link leads outside the folder, so it fails as not found rather than as a special
  // file.
  std::filesystem::create_symlink("/dev/zero", program() / "assets/zero.wav");
  put_file(program() / "assets/big.sfz", "");
  // 16 MiB is 16777216 bytes, so one byte over gives the 16777217 in the error.
  std::filesystem::resize_file(program() / "assets/big.sfz", (16u << 20) + 1);
  // 5000 bytes of name exceed the 4096-byte limit named in the error.
  const std::string long_path = "assets/" + std::string(5000, 'a');
  const Refusal cases[] = {
      {"tv_read_asset_text", "path", "assets/pipe.sfz", "read_to_string failed: not a regular file: a named pipe"},
      {"tv_read_asset_bin", "path", "assets/pipe.sfz", "read failed: not a regular file: a named pipe"},
      {"tv_read_asset_bin", "path", "assets/zero.wav", "resource not found: assets/zero.wav"},
      {"tv_read_asset_text", "path", "assets/big.sfz",
       "read_to_string failed: too large: 16777217 bytes, the limit is 16 MiB"},
      {"tv_read_asset_text", "path", long_path.c_str(), "forbidden path: longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    // The trace cuts the value to 40 characters so the long path does not fill the output.
    SCOPED_TRACE(std::string(c.command) + " " + std::string(c.given).substr(0, 40));
    auto reply = app.run(c.command, {{c.key, c.given}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
}

TEST_F(AssetCommands, ReadsTextOnlyWhenItIsUtf8) {
  put_file(program() / "assets/Reedmoor/Programs/a.sfz", "\xef\xbb\xbf<region> sample=a.wav\n");
  put_file(program() / "assets/Reedmoor/Programs/latin.sfz", "// caf\xe9\n");
  // The surrounding spaces and backslashes are accepted, and the byte order mark comes back in the
  // reply.
  auto text = app.run("tv_read_asset_text", {{"path", " \\assets\\Reedmoor\\Programs\\a.sfz "}});
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(reply_text(text), "\xef\xbb\xbf<region> sample=a.wav\n");
  auto latin = app.run("tv_read_asset_text", {{"path", "assets/Reedmoor/Programs/latin.sfz"}});
  // 0xE9 follows the six bytes of // caf, hence byte offset 6.
  EXPECT_EQ(latin.error(), "read_to_string failed: stream did not contain valid UTF-8 (byte offset 6)");
}

TEST_F(AssetCommands, ReadsBytesAsACompactNumberArray) {
  // The length-taking constructor keeps the NUL; each byte comes back unsigned, RIFF as
  // 82,73,70,70 and 0xFF as 255.
  put_file(program() / "assets/s.wav", std::string("RIFF\0\xff", 6));
  put_file(program() / "assets/empty.wav", "");
  EXPECT_EQ(app.run("tv_read_asset_bin", {{"path", "assets/s.wav"}})->text, "[82,73,70,70,0,255]");
  EXPECT_EQ(app.run("tv_read_asset_bin", {{"path", "assets/empty.wav"}})->text, "[]");
}

TEST_F(AssetCommands, ResolvesFilesAndFoldersToAbsolutePaths) {
  put_file(program() / "assets/soundfonts/FluidR3_GM.sf2", "sf");
  EXPECT_EQ(reply_text(app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/FluidR3_GM.sf2"}})),
            (program() / "assets/soundfonts/FluidR3_GM.sf2").string());
  // A folder resolves too, without its trailing slash.
  EXPECT_EQ(reply_text(app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/"}})),
            (program() / "assets/soundfonts").string());
}

}  // namespace

namespace {

// The build lays the resource folder out beside its programs, with the General MIDI SoundFont in it.
TEST(BuildOutput, HoldsTheResourceFolderBesideThePrograms) {
  TempApp app;
  // With the resource folder at the build output and the build-time root cleared, only what the
  // build produced can be found.
  app.folders().resource = TOVALUNE_BUILD_DIR;
  app.folders().build_root.clear();
  auto soundfont = app.run("tv_resolve_asset_path", {{"path", "assets/soundfonts/FluidR3_GM.sf2"}});
  ASSERT_TRUE(soundfont.ok()) << soundfont.error();
  EXPECT_EQ(reply_text(soundfont), std::string(TOVALUNE_BUILD_DIR) + "/assets/soundfonts/FluidR3_GM.sf2");
  // More than 100,000,000 bytes, so the SoundFont is there in full.
  EXPECT_GT(std::filesystem::file_size(reply_text(soundfont)), 100'000'000u);
}

}  // namespace
