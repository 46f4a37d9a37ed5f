/*
 * Tests which paths the asset protocol may serve and how a Range header is read. The fixture
 * builds a fresh tree for each test under the temporary folder. It holds a resource folder with
 * one asset, a local data folder with a cache file and a user-data document, a file outside both,
 * and two symbolic links. resolve_asset_protocol_path is expected to serve only existing regular
 * files below the resource folder or the cache folder, after dots and links are resolved.
 */
#include "context/asset_scope.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class AssetScope : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep each test's tree distinct, and remove_all first clears
    // a tree left by an earlier failed run.
    root_ = fs::temp_directory_path() / ("tv-scope-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    folders_.resource = root_ / "program";
    folders_.local_data = root_ / "data" / "com.tovalune.app";
    // Both data roles point to the same folder here.
    folders_.app_data = folders_.local_data;
    write(folders_.resource / "assets" / "Reedmoor" / "programs" / "alto.sfz");
    write(folders_.local_data / "tovalune-cache" / "piece.mid");
    write(folders_.local_data / "tovalune-user-data.json");
    write(root_ / "outside.txt");
    // create_symlink takes the target first: link-out.txt points to the outside file, and link-in
    // points back to the assets folder.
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
  // The link into assets resolves to a place below the resource folder, so the file behind it is
  // served.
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
  // The user-data document shows that the local data folder itself is no served root, only its
  // cache folder is. The dot-dot and outward-link cases show the check is made on the resolved
  // path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(served(c.path));
  }
}

}  // namespace

// Only a single range in the bytes unit is honoured. Anything unparsable, reversed, in another
// unit or listing several ranges falls back to the whole file. A well-formed range that starts at
// or past the end is unsatisfiable.
TEST(AssetByteRange, ReadsOneRangeAndIgnoresTheRest) {
  using K = tv::ByteRange::Kind;
  struct Case {
    const char* header;
    std::uint64_t size;
    K kind;
    std::uint64_t first, last;
  } cases[] = {
      {"", 100, K::Whole, 0, 0},
      {"bytes=0-9", 100, K::Part, 0, 9},
      {" bytes=10-", 100, K::Part, 10, 99},
      {"bytes=90-500", 100, K::Part, 90, 99},  // the end is clipped to the file
      {"bytes=-30", 100, K::Part, 70, 99},
      {"bytes=-300", 100, K::Part, 0, 99},
      {"bytes=99-99", 100, K::Part, 99, 99},
      {"bytes=100-", 100, K::Unsatisfiable, 0, 0},
      {"bytes=-0", 100, K::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, K::Unsatisfiable, 0, 0},
      {"bytes=0-1,5-6", 100, K::Whole, 0, 0},  // several ranges: the whole file
      {"bytes=9-3", 100, K::Whole, 0, 0},
      {"bytes=a-3", 100, K::Whole, 0, 0},
      {"bytes=+1-3", 100, K::Whole, 0, 0},
      {"items=0-3", 100, K::Whole, 0, 0},
      {"bytes=99999999999999999999-", 100, K::Whole, 0, 0},  // does not fit 64 bits
      {"bytes=4294967296-4294967300", 8589934592ULL, K::Part, 4294967296ULL, 4294967300ULL},
  };
  // first and last are inclusive. For a 100-byte file the suffix "-30" gives 100 − 30 = 70 through
  // 99, and a longer suffix gives 0 through 99. The last case uses offsets beyond 2^32, so the
  // values are kept in 64 bits.
  for (const auto& c : cases) {
    auto r = tv::parse_byte_range(c.header, c.size);
    EXPECT_EQ(r.kind, c.kind) << c.header;
    // first and last are checked only for a partial answer; for the other kinds their values are
    // not compared.
    if (r.kind == K::Part) {
      EXPECT_EQ(r.first, c.first) << c.header;
      EXPECT_EQ(r.last, c.last) << c.header;
    }
  }
}
