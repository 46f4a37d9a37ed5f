#include "context/asset_scope.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class AssetScope : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tv-scope-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    folders_.resource = root_ / "program";
    folders_.local_data = root_ / "data" / "com.tovalune.app";
    folders_.app_data = folders_.local_data;
    write(folders_.resource / "assets" / "Reedmoor" / "programs" / "alto.sfz");
    write(folders_.local_data / "tovalune-cache" / "piece.mid");
    write(folders_.local_data / "tovalune-user-data.json");
    write(root_ / "outside.txt");
    fs::create_symlink(root_ / "outside.txt", folders_.resource / "link-out.txt");
    fs::create_symlink(folders_.resource / "assets", folders_.resource / "link-in");
  }
  void TearDown() override { fs::remove_all(root_); }
  static void write(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  bool served(const fs::path& path) { return tv::resolve_asset_protocol_path(path.string(), folders_).has_value(); }

  fs::path root_;
  tv::Folders folders_;
};

TEST_F(AssetScope, ServesFilesBelowTheTwoRoots) {
  EXPECT_TRUE(served(folders_.resource / "assets" / "Reedmoor" / "programs" / "alto.sfz"));
  EXPECT_TRUE(served(folders_.local_data / "tovalune-cache" / "piece.mid"));
  EXPECT_TRUE(served(folders_.resource / "link-in" / "Reedmoor" / "programs" / "alto.sfz"));
  EXPECT_TRUE(served(folders_.resource / "assets" / "." / "Reedmoor" / ".." / "Reedmoor" / "programs" / "alto.sfz"));
}

TEST_F(AssetScope, RefusesEverythingElse) {
  struct Case {
    const char* name;
    fs::path path;
  } cases[] = {
      {"user-data document beside the cache", folders_.local_data / "tovalune-user-data.json"},
      {"dot-dot escaping the cache", folders_.local_data / "tovalune-cache" / ".." / "tovalune-user-data.json"},
      {"dot-dot escaping the resource folder", folders_.resource / ".." / "outside.txt"},
      {"link pointing outside", folders_.resource / "link-out.txt"},
      {"missing file", folders_.resource / "assets" / "none.sfz"},
      {"a folder", folders_.resource / "assets"},
      {"relative path", fs::path("assets/Reedmoor/programs/alto.sfz")},
      {"a root itself", folders_.resource},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(served(c.path));
  }
}

}  // namespace
