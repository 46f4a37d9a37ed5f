/*
 * Tests the path rules for assets. sanitize_asset_path normalises or refuses a given relative path
 * by its text alone. has_sfz_extension matches file names by their ending. resolve_resource looks
 * a relative path up first in the resource folder and then in the build-time root.
 */
#include "assets/asset_paths.hpp"

#include <gtest/gtest.h>

#include "../commands/temp_app.hpp"

namespace {

using tv::testing::put_file;

// normalised is checked when error is empty; otherwise only the error text is checked.
struct SanitizeCase {
  const char* name;
  std::string given;
  std::string normalised;  // when accepted
  std::string error;       // else
};

TEST(SanitizeAssetPath, NormalisesOrRefusesBeforeAnyDiskAccess) {
  // The cases show the order of steps. White space, including non-ASCII spaces, is trimmed, and
  // backslashes become slashes. Leading "./" pairs are stripped, then leading slashes, so "/./a"
  // keeps "./a" and ".///" ends empty. Doubled slashes then collapse, while an inner "./" and a
  // trailing slash stay. Any ".." in the text, a NUL or a drive letter is refused. The error
  // quotes the text after stripping but before the slashes collapse.
  const SanitizeCase cases[] = {
      {"backslashes and spaces", " \\assets\\Reedmoor\\Programs\\a.sfz ", "assets/Reedmoor/Programs/a.sfz", ""},
      {"leading dot-slashes", "././assets/a.sfz", "assets/a.sfz", ""},
      {"dot-slash after a slash stays", "/./a", "./a", ""},
      {"doubled slashes", "assets//Reedmoor///a.sfz", "assets/Reedmoor/a.sfz", ""},
      {"many leading slashes", "///assets/x", "assets/x", ""},
      {"inner dot and trailing slash stay", "assets/./Lowbraid/", "assets/./Lowbraid/", ""},
      {"unicode white space around",
       "\xe2\x80\x83"
       "assets/x\xc2\xa0",
       "assets/x", ""},
      {"a single dot", ".", ".", ""},
      {"empty", "", "", "empty path"},
      {"spaces", "   ", "", "empty path"},
      {"a slash", "/", "", "empty path"},
      {"dot-slash", "./", "", "empty path"},
      {"dot-slash then slashes", ".///", "", "empty path"},
      {"parent segment", "assets/../x", "", "forbidden path: assets/../x"},
      {"drive letter", "C:\\x", "", "forbidden path: C:/x"},
      {"parent after dot-slash", "./../x", "", "forbidden path: ../x"},
      {"two dots inside a name", "assets/x..sfz", "", "forbidden path: assets/x..sfz"},
      {"nul", std::string("assets/a\0b", 10), "", std::string("forbidden path: assets/a\0b", 26)},
      {"refused text keeps its doubled slashes", "/a//..", "", "forbidden path: a//.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = tv::assets::sanitize_asset_path(c.given);
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(*result, c.normalised);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

TEST(SfzExtension, IsThreeLettersSfzInAnyCase) {
  // A name needs at least one character before ".sfz", even another dot; the four letters match in
  // any case, and non-ASCII bytes never match.
  const std::pair<const char*, bool> cases[] = {
      {"a.sfz", true},   {"Kit.SFZ", true}, {"x.Sfz", true},        {".sfz", false},
      {"a.sfzz", false}, {"a.sf", false},   {"a.sfz.bak", false},   {"sfz", false},
      {"..sfz", true},   {"a.", false},     {"a.s\xc3\xbf", false},
  };
  for (const auto& [name, listed] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tv::assets::has_sfz_extension(name), listed);
  }
}

// Each test gets a fresh temporary folder, removed with everything in it when the fixture is
// destroyed; local data and app data share one folder.
class Roots : public ::testing::Test {
 protected:
  std::filesystem::path root = tv::testing::make_temp_folder();
  tv::Folders folders{.local_data = root / "local",
                      .app_data = root / "local",
                      .resource = root / "program",
                      .build_root = root / "source" / "resources"};
  ~Roots() override { std::filesystem::remove_all(root); }
};

TEST_F(Roots, TheResourceFolderComesBeforeTheBuildTimeRoot) {
  put_file(folders.resource / "assets/both.txt", "program");
  put_file(folders.build_root / "assets/both.txt", "source");
  put_file(folders.build_root / "assets/source-only.txt", "source");
  std::filesystem::create_directories(folders.resource / "assets/Reedmoor");

  // Found paths are compared as strings. A hit in the resource folder comes back without the inner
  // "./", while a hit in the build-time root keeps the relative text as given. "." resolves to the
  // resource folder itself.
  const std::pair<const char*, std::filesystem::path> found[] = {
      {"assets/both.txt", folders.resource / "assets/both.txt"},
      {"assets/./both.txt", folders.resource / "assets/both.txt"},
      {"assets/source-only.txt", folders.build_root.string() + "/assets/source-only.txt"},
      {"assets/./source-only.txt", folders.build_root.string() + "/assets/./source-only.txt"},
      {"assets/Reedmoor", folders.resource / "assets/Reedmoor"},
      {".", folders.resource},
  };
  for (const auto& [rel, expected] : found) {
    SCOPED_TRACE(rel);
    auto path = tv::assets::resolve_resource(folders, rel);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(path->string(), expected.string());
  }
  // A path found in neither root is an error that names the relative path.
  auto missing = tv::assets::resolve_resource(folders, "assets/nowhere.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "resource not found: assets/nowhere.txt");
}

TEST_F(Roots, ADanglingLinkIsNotFound) {
  std::filesystem::create_directories(folders.resource / "assets");
  // A link whose target is gone counts as not found, like a missing file.
  std::filesystem::create_symlink(root / "gone", folders.resource / "assets/link");
  EXPECT_EQ(tv::assets::resolve_resource(folders, "assets/link").error(), "resource not found: assets/link");
}

}  // namespace
