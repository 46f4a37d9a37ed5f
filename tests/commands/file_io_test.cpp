/*
 * Tests `tv::file_io`: `write_replacing` swaps a file's content for new bytes through a temporary
 * file and a rename, `read_all` reads a file whole, and `remove_stale_temporaries` sweeps a folder
 * for temporaries left by writes that never finished. Each test gets a fresh folder from the
 * fixture and compares `snapshot` results taken before and after, so any entry left behind shows
 * up. Some tests pass their own rename step to make the last step fail or kill the process. Others
 * run the write in a forked child that dies part way, and the parent then inspects what the child
 * left.
 */
#include "common/file_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "temp_app.hpp"

namespace {

using tv::testing::file_content;
using tv::testing::put_file;
using tv::testing::snapshot;

// Passed as the rename step of `write_replacing`. It moves nothing and reports EIO, so the write
// fails at its last step, after the temporary file was written.
int rename_fails(const char*, const char*) {
  errno = EIO;
  return -1;
}

class ReplacingWrite : public ::testing::Test {
 protected:
  // Made new for each test and removed with everything under it when the test ends.
  std::filesystem::path root = tv::testing::make_temp_folder();
  ~ReplacingWrite() override { std::filesystem::remove_all(root); }
};

TEST_F(ReplacingWrite, AFailedRenameLeavesTheFormerContentAndNoTemporaryFile) {
  const auto target = root / "tovalune-user-data.json";
  put_file(target, R"({"settings":{"theme":"dark"}})");
  const auto before = snapshot(root);

  // The unchanged snapshot proves that the failed write kept the former content and removed its
  // own temporary file.
  auto status = tv::file_io::write_replacing(target, std::string_view("{\"settings\":{}}"), rename_fails);

  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::strerror(EIO));
  EXPECT_EQ(snapshot(root), before);
}

TEST_F(ReplacingWrite, ReplacesALongerFileWithoutATail) {
  const auto target = root / "export.mid";
  put_file(target, "0123456789");
  ASSERT_TRUE(tv::file_io::write_replacing(target, std::string_view("abc")).ok());
  EXPECT_EQ(file_content(target), "abc");
  // One entry means no temporary file is left after a successful write.
  EXPECT_EQ(snapshot(root).size(), 1u);
}

TEST_F(ReplacingWrite, WritesThroughALinkAndKeepsTheLink) {
  put_file(root / "real" / "preset.json", "old");
  // The link at root/preset.json points into real/. The write must change the target's content and
  // keep the link itself a link.
  std::filesystem::create_symlink(root / "real" / "preset.json", root / "preset.json");
  ASSERT_TRUE(tv::file_io::write_replacing(root / "preset.json", std::string_view("new")).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(root / "preset.json"));
  EXPECT_EQ(file_content(root / "real" / "preset.json"), "new");
}

TEST_F(ReplacingWrite, KeepsThePermissionBitsOfTheFileItReplaces) {
  const auto target = root / "notes.txt";
  put_file(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  ASSERT_TRUE(tv::file_io::write_replacing(target, std::string_view("new")).ok());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplacingWrite, AFolderInThePlaceOfTheFileIsRefusedAndKept) {
  put_file(root / "taken" / "inside.txt", "keep");
  const auto before = snapshot(root);
  auto status = tv::file_io::write_replacing(root / "taken", std::string_view("x"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::strerror(EISDIR));
  EXPECT_EQ(snapshot(root), before);
}

TEST_F(ReplacingWrite, AMissingFolderIsNotCreatedHere) {
  // `write_replacing` itself makes no parent folder, so a missing one fails with ENOENT.
  auto status = tv::file_io::write_replacing(root / "missing" / "x.txt", std::string_view("x"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::strerror(ENOENT));
}

TEST_F(ReplacingWrite, ReadAllNamesTheCauseOfAFailure) {
  // Writing real/f makes `folder` exist as a directory, which `read_all` must refuse with EISDIR.
  put_file(root / "folder" / "f", "");
  auto missing = tv::file_io::read_all(root / "absent");
  auto folder = tv::file_io::read_all(root / "folder");
  ASSERT_FALSE(missing.ok());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(missing.error(), std::strerror(ENOENT));
  EXPECT_EQ(folder.error(), std::strerror(EISDIR));
}

}  // namespace

namespace {

// Kills the calling process inside the rename step, so the write stops after its temporary file is
// written and no cleanup runs. The return is never reached.
int killed_before_rename(const char*, const char*) {
  ::raise(SIGKILL);
  return -1;
}

// Sorted, so tests can index the names in a fixed order.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void age(const std::filesystem::path& path, std::chrono::minutes by) {
  // Moves the modification time back by `by`, so the sweep counts the entry as old enough.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - by);
}

// A write killed before its rename leaves its temporary file; the next start removes it, and only what is ours,
// old enough and held by no writer.
TEST_F(ReplacingWrite, TemporaryFilesOfInterruptedWritesAreRemovedAtStart) {
  put_file(root / "doc.json", "former");
  // A fork is needed because SIGKILL ends the whole process. The parent survives to look at what
  // the dead child left.
  const pid_t child = ::fork();
  if (child == 0) {
    (void)tv::file_io::write_replacing(root / "doc.json", std::string_view("new"), killed_before_rename);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms the child died from the signal and never reached `_exit(0)`.
  ASSERT_TRUE(WIFSIGNALED(status));
  auto left = names_in(root);
  ASSERT_EQ(left.size(), 2u);
  // The temporary sorts first because '.' (0x2E) is below 'd'.
  const std::string stale = left[0];
  ASSERT_TRUE(stale.starts_with(".tovalune-") && stale.ends_with(".tmp")) << stale;
  EXPECT_EQ(file_content(root / "doc.json"), "former");

  EXPECT_EQ(tv::file_io::remove_stale_temporaries(root), 0u) << "a fresh one may belong to a write under way";
  age(root / stale, std::chrono::minutes(2));
  // Each of these is aged but must survive. The first matches the pattern but will be locked, the
  // second has no digits, the third lacks the leading dot, and the fourth has a suffix after .tmp.
  for (const char* other : {".tovalune-0000000000000001.tmp", ".tovalune-x.tmp", "tovalune-0000000000000002.tmp",
                            ".tovalune-0000000000000003.tmp.bak"}) {
    put_file(root / other, "");
    age(root / other, std::chrono::minutes(2));
  }
  // A directory whose name matches the pattern must be kept as well.
  std::filesystem::create_directory(root / ".tovalune-0000000000000004.tmp");
  age(root / ".tovalune-0000000000000004.tmp", std::chrono::minutes(2));
  // An exclusive flock marks the file as held by a writer, so the sweep must skip it.
  const int held = ::open((root / ".tovalune-0000000000000001.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a writer still at work

  // Only the aged temporary of the killed child meets every rule, so exactly one entry is removed.
  EXPECT_EQ(tv::file_io::remove_stale_temporaries(root), 1u);
  ::close(held);
  EXPECT_EQ(names_in(root),
            (std::vector<std::string>{".tovalune-0000000000000001.tmp", ".tovalune-0000000000000003.tmp.bak",
                                      ".tovalune-0000000000000004.tmp", ".tovalune-x.tmp", "doc.json",
                                      "tovalune-0000000000000002.tmp"}));
}

// A write that ends half way in a folder the player chose (here: past the largest file the process may write, which
// ends the process) leaves nothing there: no start-up sweep looks in that folder.
TEST_F(ReplacingWrite, AWriteEndedHalfWayLeavesNothingInTheFolder) {
  put_file(root / "export.mid", "former");
  const pid_t child = ::fork();
  if (child == 0) {
    // A 4096-byte cap on file size: writing 65536 bytes past it raises SIGXFSZ, whose default
    // action ends the process.
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    (void)tv::file_io::write_replacing(root / "export.mid", std::string(1 << 16, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // SIGXFSZ shows that the child ended at the size limit and not at `_exit`.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(names_in(root), std::vector<std::string>{"export.mid"});
  EXPECT_EQ(file_content(root / "export.mid"), "former");
}

// Replacing a device, pipe or socket by a regular file would break what uses it (as root: /dev/null).
TEST_F(ReplacingWrite, ATargetThatIsNoRegularFileIsRefusedAndKept) {
  // The named pipe and a link to /dev/null give two targets that are not regular files.
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", root / "null");
  EXPECT_EQ(tv::file_io::write_replacing(root / "pipe", std::string_view("x")).error(),
            "not a regular file: a named pipe");
  EXPECT_EQ(tv::file_io::write_replacing(root / "null", std::string_view("x")).error(),
            "not a regular file: a character device");
  // `symlink_status` shows the pipe is still a fifo. `status` follows the link to show /dev/null
  // is still a character device.
  EXPECT_EQ(std::filesystem::symlink_status(root / "pipe").type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

}  // namespace
