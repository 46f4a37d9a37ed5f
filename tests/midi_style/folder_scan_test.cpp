#include "midi_style/analysis/folder_scan.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tv::midi_style::midi_rel_path;
using tv::midi_style::read_regular_file;
using tv::midi_style::scan_midi_files;

class ScanFolder : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tv-scan-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void file(const std::string& rel) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
  }
  std::vector<std::string> scanned_relative() {
    std::vector<std::string> out;
    for (const auto& p : scan_midi_files(root_.string())) out.push_back(p.substr(root_.string().size() + 1));
    return out;
  }
  fs::path root_;
};

TEST_F(ScanFolder, ListsMidiFilesInPathOrder) {
  for (const char* f : {"Take 1.MID", "notes.midi", "song.mid.bak", ".mid", "song.kar", "x.mid/inner.mid", "a.mid",
                        "b.mid", "b/c.mid", "B.mid", "deep/er/still/z.Midi", "noext"}) {
    file(f);
  }
  EXPECT_EQ(scanned_relative(), (std::vector<std::string>{"B.mid", "Take 1.MID", "a.mid", "b/c.mid", "b.mid",
                                                          "deep/er/still/z.Midi", "notes.midi", "x.mid/inner.mid"}));
}

TEST_F(ScanFolder, PathsExtendTheFolderAsGiven) {
  file("a.mid");
  std::string with_slash = root_.string() + "/";
  EXPECT_EQ(scan_midi_files(with_slash), (std::vector<std::string>{with_slash + "a.mid"}));
}

TEST_F(ScanFolder, EmptyOrMissingFoldersGiveNothing) {
  EXPECT_TRUE(scan_midi_files(root_.string()).empty());
  EXPECT_TRUE(scan_midi_files((root_ / "missing").string()).empty());
}

TEST_F(ScanFolder, OnlyRegularFilesAreListed) {
  file("a.mid");
  ASSERT_EQ(::mkfifo((root_ / "pipe.mid").c_str(), 0600), 0);
  fs::create_symlink(root_ / "gone.mid", root_ / "broken.mid");
  fs::create_symlink(root_ / "a.mid", root_ / "link.mid");
  EXPECT_EQ(scanned_relative(), (std::vector<std::string>{"a.mid", "link.mid"}));
}

TEST_F(ScanFolder, LinkCyclesEnd) {
  file("a.mid");
  file("sub/b.mid");
  fs::create_symlink(root_, root_ / "sub" / "up");
  fs::create_symlink(root_ / "sub", root_ / "side");
  std::vector<std::string> listed = scanned_relative();
  std::map<std::string, int> per_name;
  for (const auto& p : listed) ++per_name[fs::path(p).filename().string()];
  // Each real folder is entered through a link at most once, so every file shows up a bounded number of times.
  EXPECT_LE(per_name["a.mid"], 2);
  EXPECT_LE(per_name["b.mid"], 3);
  EXPECT_GE(per_name["b.mid"], 2);
  EXPECT_TRUE(std::find(listed.begin(), listed.end(), "a.mid") != listed.end());
}

TEST_F(ScanFolder, ReadRegularFileRefusesPipesWithoutBlocking) {
  ASSERT_EQ(::mkfifo((root_ / "pipe.mid").c_str(), 0600), 0);
  auto pipe = read_regular_file((root_ / "pipe.mid").string());
  ASSERT_FALSE(pipe.ok());
  EXPECT_EQ(pipe.error(), "not a regular file");
  EXPECT_FALSE(read_regular_file(root_.string()).ok());
  EXPECT_FALSE(read_regular_file((root_ / "missing.mid").string()).ok());
  file("a.mid");
  auto bytes = read_regular_file((root_ / "a.mid").string());
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'x'}));
}

TEST(MidiRelPath, RelativeToTheFolderWithForwardSlashes) {
  struct Case {
    const char* folder;
    const char* file;
    const char* rel;
  };
  for (const Case& c : {Case{"/lib", "/lib/Jazz/Take 1.MID", "Jazz/Take 1.MID"},
                        Case{"/lib/", "/lib/Jazz/x.mid", "Jazz/x.mid"},
                        Case{"/lib", "/lib//Jazz/x.mid", "Jazz/x.mid"},
                        Case{"lib", "lib/x.mid", "x.mid"},
                        Case{"/lib", "/other/x.mid", "/other/x.mid"},
                        Case{"/lib", "/library/x.mid", "/library/x.mid"},
                        Case{"/lib", "/lib/a\\b.mid", "a/b.mid"},
                        Case{"/l\\ib", "/x\\y.mid", "/x/y.mid"},
                        Case{"/lib", "/lib/\xFF.mid", ""}}) {
    EXPECT_EQ(midi_rel_path(c.folder, c.file), c.rel) << c.folder << " " << c.file;
  }
}

}  // namespace
