/*
 * Checks the embedded asset table fixture_page against the files of the fixture folder on disk. It
 * covers exact key lookup, the fallback chain of page requests with their content types, the
 * sharing of one stream between identical files, a damaged stream, and percent decoding. Every
 * expected byte sequence is read by file_bytes from the path under kFixture that the entry's key
 * names.
 */
#include "context/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

extern const tv::AssetTable fixture_page;

namespace {

namespace fs = std::filesystem;
const fs::path kFixture = fs::path(TOVALUNE_FIXTURES) / "embedded_page";

// Reads the whole file in binary mode into a byte vector. A file that cannot be opened gives an
// empty vector, so a comparison against it fails instead of throwing.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RequestCase {
  const char* name;
  const char* path;
  const char* key;
  const char* type;
};

class PageRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(PageRequest, AnswersTheExpectedEntry) {
  const auto& c = GetParam();
  auto response = tv::serve_page_request(fixture_page, c.path);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->key, c.key);
  EXPECT_EQ(response->content_type, c.type);
  // Keys start with '/', and joining an absolute path to kFixture would replace kFixture
  // altogether, so the leading slash is cut first.
  EXPECT_EQ(response->bytes, file_bytes(kFixture / std::string(c.key).substr(1)));
}

// Each case lists the request path, the key that must answer it and that key's content type. A
// path that matches nothing, including one that differs only in letter case, falls back to
// /index.html. An extensionless path gains .html, and a trailing slash gains index.html.
INSTANTIATE_TEST_SUITE_P(
    FallbackChain, PageRequest,
    ::testing::Values(RequestCase{"BareOrigin", "", "/index.html", "text/html"},
                      RequestCase{"Root", "/", "/index.html", "text/html"},
                      RequestCase{"UnknownPath", "/no/such/page", "/index.html", "text/html"},
                      RequestCase{"OtherLetterCaseFallsBackToPage", "/INDEX.HTML", "/index.html", "text/html"},
                      RequestCase{"PercentEscapedBlanks", "/html_embedded_images/html_img_003%20-%20Copie.png",
                                  "/html_embedded_images/html_img_003 - Copie.png", "image/png"},
                      RequestCase{"HtmlSuffix", "/about", "/about.html", "text/html"},
                      RequestCase{"FolderIndexWithTrailingSlash", "/help/", "/help/index.html", "text/html"},
                      RequestCase{"StyleSheet", "/assets/site.css", "/assets/site.css", "text/css"},
                      RequestCase{"Json", "/html_embedded_images/_manifest.json",
                                  "/html_embedded_images/_manifest.json", "application/json"},
                      RequestCase{"WebpByLeadingBytes", "/html_embedded_images/backdrop.webp",
                                  "/html_embedded_images/backdrop.webp", "image/webp"},
                      RequestCase{"UnknownKindIsOctetStream", "/html_embedded_images/blob.bin",
                                  "/html_embedded_images/blob.bin", "application/octet-stream"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmbeddedTable, OnlyExactKeysFindTheirEntry) {
  EXPECT_TRUE(tv::lookup_asset(fixture_page, "/index.html"));
  // Each of these misses: another letter case, no leading slash, a trailing blank, a doubled slash
  // and the empty key. Lookup does no normalising of its own.
  for (const char* key : {"/INDEX.HTML", "/Index.html", "index.html", "/index.html ", "//index.html", ""}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(tv::lookup_asset(fixture_page, key));
  }
}

TEST(EmbeddedTable, HoldsEveryFileOnceAndIdenticalFilesShareAStream) {
  std::set<std::string> keys;
  std::set<const std::uint8_t*> streams;
  tv::for_each_asset(fixture_page, [&](const tv::AssetEntry& entry) {
    keys.insert(std::string(entry.key));
    streams.insert(entry.data);
    auto bytes = tv::lookup_asset(fixture_page, entry.key);
    ASSERT_TRUE(bytes) << entry.key;
    EXPECT_EQ(*bytes, file_bytes(kFixture / std::string(entry.key).substr(1))) << entry.key;
  });
  std::set<std::string> on_disk;
  for (const auto& f : fs::recursive_directory_iterator(kFixture)) {
    // The set is built in the same "/relative/path" form as the table's keys, with generic
    // separators, so that both sets compare equal when every file is embedded once.
    if (f.is_regular_file()) on_disk.insert("/" + fs::relative(f.path(), kFixture).generic_string());
  }
  EXPECT_EQ(keys, on_disk);
  // With N keys and one pair of identical files, one stream pointer must be shared, which leaves N
  // - 1 distinct streams.
  EXPECT_EQ(streams.size(), keys.size() - 1);  // copy_of_003.png has the bytes of html_img_003.png
}

TEST(EmbeddedTable, DamagedStreamAnswersNothing) {
  static const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x01, 0x02};
  static const tv::AssetEntry entries[] = {{"/index.html", garbage, sizeof garbage}};
  static const std::uint32_t displacements[] = {1};
  // A one-entry table whose only stream cannot be unpacked. Both the exact lookup and the page
  // request, including its fallback, must then answer nothing.
  const tv::AssetTable table{entries, 1, displacements, 1};
  EXPECT_FALSE(tv::lookup_asset(table, "/index.html"));
  EXPECT_FALSE(tv::serve_page_request(table, "/"));
}

TEST(EmbeddedTable, NoContentSecurityHashes) {
  auto value = tv::embedded_asset_value(fixture_page);
  EXPECT_TRUE(tv::csp_hashes_for(value, "/index.html").empty());
}

TEST(PercentDecode, DecodesEscapesAndKeepsBrokenOnes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a%20b", "a b"}, {"%2Fx", "/x"}, {"100%", "100%"}, {"%zz", "%zz"}, {"%4", "%4"}, {"%e2%82%ac", "€"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(tv::percent_decode(c.in), c.out);
  }
}

}  // namespace
