/*
 * Tests the two download-name helpers. plain_download_name reduces a suggested name to its last
 * path component and falls back to "download" when nothing usable is left. download_destination
 * joins that name to a folder, asks a caller-supplied predicate whether a path is taken, and
 * numbers the name until it is free.
 */
#include "common/download_name.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DownloadName, SuggestedNamesBecomePlainFileNames) {
  struct Case {
    const char* suggested;
    const char* want;
  };
  // Backslashes act as separators just as slashes do, so the backslash case keeps "c.mid". "..",
  // an empty name and a trailing slash leave no file name and become "download".
  for (const Case& c : {Case{"carnetto_debug.log", "carnetto_debug.log"}, Case{"../../etc/passwd", "passwd"},
                        Case{"a\\b\\c.mid", "c.mid"}, Case{"", "download"}, Case{"..", "download"},
                        Case{"dir/", "download"}, Case{"Zoé 🎷.mid", "Zoé 🎷.mid"}}) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(tv::plain_download_name(c.suggested), c.want);
  }
}

TEST(DownloadName, ATakenNameIsNumberedBeforeItsExtension) {
  std::set<std::string> taken = {"/d/song.mid", "/d/song (1).mid", "/d/.profile", "/d/notes"};
  auto is_taken = [&](const std::filesystem::path& p) { return taken.count(p.string()) > 0; };
  EXPECT_EQ(tv::download_destination("/d", "new.mid", is_taken), "/d/new.mid");
  // "song.mid" and "song (1).mid" are both taken, so the counter goes on to 2, placed before
  // ".mid". A leading-dot name or one without an extension gets the number at its end.
  EXPECT_EQ(tv::download_destination("/d", "song.mid", is_taken), "/d/song (2).mid");
  EXPECT_EQ(tv::download_destination("/d", ".profile", is_taken), "/d/.profile (1)");
  EXPECT_EQ(tv::download_destination("/d", "notes", is_taken), "/d/notes (1)");
  // The suggested name is reduced first, so its folder parts are dropped and it collides like a
  // plain "song.mid".
  EXPECT_EQ(tv::download_destination("/d", "x/../song.mid", is_taken), "/d/song (2).mid");
}

}  // namespace
