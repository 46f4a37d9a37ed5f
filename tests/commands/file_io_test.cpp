#include "common/file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "temp_app.hpp"

namespace {

using tv::testing::file_content;
using tv::testing::put_file;
using tv::testing::snapshot;

int rename_fails(const char*, const char*) {
  errno = EIO;
  return -1;
}

class ReplacingWrite : public ::testing::Test {
 protected:
  std::filesystem::path root = tv::testing::make_temp_folder();
  ~ReplacingWrite() override { std::filesystem::remove_all(root); }
};

TEST_F(ReplacingWrite, AFailedRenameLeavesTheFormerContentAndNoTemporaryFile) {
  const auto target = root / "tovalune-user-data.json";
  put_file(target, R"({"settings":{"theme":"dark"}})");
  const auto before = snapshot(root);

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
  EXPECT_EQ(snapshot(root).size(), 1u);
}

TEST_F(ReplacingWrite, WritesThroughALinkAndKeepsTheLink) {
  put_file(root / "real" / "preset.json", "old");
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
  auto status = tv::file_io::write_replacing(root / "missing" / "x.txt", std::string_view("x"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::strerror(ENOENT));
}

TEST_F(ReplacingWrite, ReadAllNamesTheCauseOfAFailure) {
  put_file(root / "folder" / "f", "");
  auto missing = tv::file_io::read_all(root / "absent");
  auto folder = tv::file_io::read_all(root / "folder");
  ASSERT_FALSE(missing.ok());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(missing.error(), std::strerror(ENOENT));
  EXPECT_EQ(folder.error(), std::strerror(EISDIR));
}

}  // namespace
