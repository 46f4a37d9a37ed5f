/*
 * Tests the MIDI folder scan on real temporary folders: scan_midi_files lists regular files ending
 * in .mid or .midi in any case, ordered by path, each file once whatever links lead to it, without
 * leaving the file system it starts on. read_regular_file refuses anything but a regular file of
 * at most 20 MiB, and midi_rel_path makes a file path relative to its folder with forward slashes.
 * Each test gets its own folder, named by process id and test name, made in SetUp and removed in
 * TearDown.
 */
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
    // Strips the root and the slash after it from each scanned path, so results compare as
    // relative paths.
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
  // Ordered as paths, element by element: B.mid first, upper case sorting before lower, and
  // b/c.mid before b.mid since the element b sorts before b.mid. song.mid.bak, .mid, song.kar and
  // noext are left out; x.mid is a folder, so only its inner file is listed.
  EXPECT_EQ(scanned_relative(), (std::vector<std::string>{"B.mid", "Take 1.MID", "a.mid", "b/c.mid", "b.mid",
                                                          "deep/er/still/z.Midi", "notes.midi", "x.mid/inner.mid"}));
}

TEST_F(ScanFolder, PathsExtendTheFolderAsGiven) {
  file("a.mid");
  std::string with_slash = root_.string() + "/";
  // The folder string is kept as given, trailing slash included, and the file name is appended to
  // it.
  EXPECT_EQ(scan_midi_files(with_slash), (std::vector<std::string>{with_slash + "a.mid"}));
}

TEST_F(ScanFolder, EmptyOrMissingFoldersGiveNothing) {
  EXPECT_TRUE(scan_midi_files(root_.string()).empty());
  EXPECT_TRUE(scan_midi_files((root_ / "missing").string()).empty());
}

TEST_F(ScanFolder, OnlyRegularFilesAreListed) {
  file("a.mid");
  // A fifo named .mid, a broken link and links to a.mid and z.mid: only the two real files are
  // listed.
  ASSERT_EQ(::mkfifo((root_ / "pipe.mid").c_str(), 0600), 0);
  fs::create_symlink(root_ / "gone.mid", root_ / "broken.mid");
  fs::create_symlink(root_ / "a.mid", root_ / "link.mid");
  file("z.mid");
  fs::create_symlink(root_ / "z.mid", root_ / "b-link.mid");
  // A link names the same file: each file is analysed once, under its own path.
  EXPECT_EQ(scanned_relative(), (std::vector<std::string>{"a.mid", "z.mid"}));
}

// Each file once, under the same path on every run, whatever links lead to it again.
TEST_F(ScanFolder, LinksAndCyclesGiveEachFileOnce) {
  file("a.mid");
  file("sub/b.mid");
  file("sub/deeper/c.mid");
  // d.mid sits in a sibling folder outside the root, reachable only through the out-1 and out-2
  // links.
  file("../tv-scan-outside-" + std::to_string(::getpid()) + "/d.mid");
  const fs::path outside = root_.parent_path() / ("tv-scan-outside-" + std::to_string(::getpid()));
  // up loops back to the root, a-side leads to sub, a-deeper to sub/deeper, and hard.mid is a hard
  // link to a.mid. Each file is expected once, under a path that passes through no link to a
  // folder inside the root; the outside folder appears under out-1, the first of its two links.
  fs::create_symlink(root_, root_ / "sub" / "up");
  fs::create_symlink(root_ / "sub", root_ / "a-side");
  fs::create_symlink(root_ / "sub" / "deeper", root_ / "sub" / "a-deeper");
  fs::create_symlink(outside, root_ / "out-1");
  fs::create_symlink(outside, root_ / "out-2");
  ASSERT_EQ(::link((root_ / "a.mid").c_str(), (root_ / "hard.mid").c_str()), 0);
  const std::vector<std::string> expected{"a.mid", "out-1/d.mid", "sub/b.mid", "sub/deeper/c.mid"};
  EXPECT_EQ(scanned_relative(), expected);
  // A second run gives the same list.
  EXPECT_EQ(scanned_relative(), expected);
  // The outside folder is not under root_, so TearDown would not remove it.
  fs::remove_all(outside);
}

// /proc/self holds links to the root folder and the working folder: the walk stays on the file system it
// started on instead of walking the whole disk.
TEST_F(ScanFolder, StaysOnTheFileSystemItStartedOn) {
  // /proc/self holds links to the root folder and the working folder; scanning it lists nothing,
  // and nothing is listed through a link to it either.
  EXPECT_EQ(scan_midi_files("/proc/self"), std::vector<std::string>{});
  file("a.mid");
  fs::create_symlink("/proc/self", root_ / "proc");
  fs::create_symlink("/usr/share", root_ / "share");  // on this machine: the same file system as /tmp or not
  struct stat tmp {
  }, share{};
  ASSERT_EQ(::stat(root_.c_str(), &tmp), 0);
  ASSERT_EQ(::stat("/usr/share", &share), 0);
  auto listed = scanned_relative();
  EXPECT_EQ(listed.front(), "a.mid");
  for (const auto& p : listed) EXPECT_FALSE(p.starts_with("proc/")) << p;
  // Whether /usr/share is on the same device as the temp folder depends on the machine, so its
  // files are checked only when st_dev differs, and then none may appear.
  if (tmp.st_dev != share.st_dev) {
    EXPECT_EQ(listed, std::vector<std::string>{"a.mid"});
  }
}

TEST_F(ScanFolder, ReadRegularFileRefusesPipesWithoutBlocking) {
  ASSERT_EQ(::mkfifo((root_ / "pipe.mid").c_str(), 0600), 0);
  // The fifo is refused by its type, so the test does not wait on a pipe no one writes; a folder
  // and a missing path fail too.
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

// Past the page's import limit a file is not read at all (a sparse file: its size costs no disk).
TEST_F(ScanFolder, ReadRegularFileRefusesFilesAboveTwentyMebibytes) {
  // Exactly 20 MiB (20971520 bytes) is read whole; one byte more is refused, with the size in the
  // message.
  for (std::uint64_t size : {20ull << 20, (20ull << 20) + 1}) {
    std::ofstream(root_ / "big.mid").close();
    fs::resize_file(root_ / "big.mid", size);
    auto read = read_regular_file((root_ / "big.mid").string());
    if (size == 20ull << 20) {
      ASSERT_TRUE(read.ok()) << read.error();
      EXPECT_EQ(read->size(), size);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), "too large: 20971521 bytes, the limit is 20 MiB");
    }
  }
}

TEST(MidiRelPath, RelativeToTheFolderWithForwardSlashes) {
  struct Case {
    const char* folder;
    const char* file;
    const char* rel;
  };
  // A trailing or doubled slash after the folder is dropped; a file outside the folder, or in a
  // folder whose name only begins like it, keeps its whole path; backslashes become forward
  // slashes, in the folder too; a path with a byte that is not valid UTF-8 gives an empty string.
  for (const Case& c : {Case{"/lib", "/lib/Jazz/Take 1.MID", "Jazz/Take 1.MID"},
                        Case{"/lib/", "/lib/Jazz/x.mid", "Jazz/x.mid"}, Case{"/lib", "/lib//Jazz/x.mid", "Jazz/x.mid"},
                        Case{"lib", "lib/x.mid", "x.mid"}, Case{"/lib", "/other/x.mid", "/other/x.mid"},
                        Case{"/lib", "/library/x.mid", "/library/x.mid"}, Case{"/lib", "/lib/a\\b.mid", "a/b.mid"},
                        Case{"/l\\ib", "/x\\y.mid", "/x/y.mid"}, Case{"/lib", "/lib/\xFF.mid", ""}}) {
    EXPECT_EQ(midi_rel_path(c.folder, c.file), c.rel) << c.folder << " " << c.file;
  }
}

}  // namespace
