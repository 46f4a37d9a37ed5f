// Export writes, text reads and the user-data document, run through the command rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "bridge/headless_app.hpp"
#include "commands/file_commands.hpp"
#include "temp_app.hpp"

namespace {

using nlohmann::json;
using tv::testing::file_content;
using tv::testing::put_file;
using tv::testing::reply_text;
using tv::testing::snapshot;
using tv::testing::TempApp;

// `at` turns a relative name into a path under the fresh root.
class FileCommands : public ::testing::Test {
 protected:
  TempApp app;
  std::string at(const std::string& rel) const { return (app.root() / rel).string(); }
};

struct WriteCase {
  const char* name;
  const char* command;
  // Placed under `key`: "content" for text writes, "bytes" for byte writes.
  json content;  // the argument's value under its key
  const char* key;
  std::string on_disk;
};

TEST_F(FileCommands, WritesCreateMissingFoldersAndAnswerThePathUnchanged) {
  const WriteCase cases[] = {
      {"text", "tv_write_text_file", "héllo\r\n", "content", "h\xc3\xa9llo\r\n"},
      {"empty text", "tv_write_text_file", "", "content", ""},
      {"bytes", "tv_write_bytes_file", json::array({77, 84, 104, 100, 0, 255}), "bytes", std::string("MThd\0\xff", 6)},
      {"no bytes", "tv_write_bytes_file", json::array(), "bytes", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes below three levels of folders that do not exist yet. The reply must equal
    // the path exactly as given.
    const auto path = at(std::string("exports/") + c.name + "/deep/er/file.out");
    auto reply = app.run(c.command, {{"filePath", path}, {c.key, c.content}});
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply_text(reply), path);
    EXPECT_EQ(file_content(path), c.on_disk);
  }
}

TEST_F(FileCommands, AWriteOverALongerFileLeavesOnlyTheNewContent) {
  // A 4096-byte file replaced by "{}" must not keep any of its old tail.
  put_file(at("preset.json"), std::string(4096, 'x'));
  ASSERT_TRUE(app.run("tv_write_text_file", {{"filePath", at("preset.json")}, {"content", "{}"}}).ok());
  ASSERT_TRUE(app.run("tv_write_bytes_file", {{"filePath", at("empty.bin")}, {"bytes", json::array()}}).ok());
  put_file(at("shrink.bin"), "former");
  // An empty bytes array must shrink an existing file to zero bytes.
  ASSERT_TRUE(app.run("tv_write_bytes_file", {{"filePath", at("shrink.bin")}, {"bytes", json::array()}}).ok());
  EXPECT_EQ(file_content(at("preset.json")), "{}");
  EXPECT_EQ(file_content(at("shrink.bin")), "");
}

TEST_F(FileCommands, ABareFileNameIsWrittenInTheCurrentFolder) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(app.root());
  auto reply = app.run("tv_write_text_file", {{"filePath", "debug.log"}, {"content", "line"}});
  // The current folder is restored before the asserts below, since a failing ASSERT returns at
  // once and would leave it changed for later tests.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(reply.ok()) << reply.error();
  // A relative path is answered as given, not made absolute.
  EXPECT_EQ(reply_text(reply), "debug.log");
  EXPECT_EQ(file_content(app.root() / "debug.log"), "line");
}

struct RefusedWrite {
  const char* name;
  const char* command;
  std::string path;
  json args;
  std::string error;
};

TEST_F(FileCommands, RefusedWritesChangeNothingOnDisk) {
  put_file(at("folder/inside.txt"), "keep");
  put_file(at("plain.txt"), "keep");
  // The errors come from several stages. A folder target fails at the write, a file in the parent
  // position fails while making folders, and out-of-range bytes and a missing key fail in argument
  // parsing.
  const RefusedWrite cases[] = {
      {"a folder where the file should be",
       "tv_write_text_file",
       at("folder"),
       {{"content", "x"}},
       "write failed: Is a directory"},
      {"a file where a parent folder should be",
       "tv_write_text_file",
       at("plain.txt/x.txt"),
       {{"content", "x"}},
       "create_dir_all failed: Not a directory"},
      {"a byte above 255",
       "tv_write_bytes_file",
       at("new.bin"),
       {{"bytes", {1, 256}}},
       "invalid args `bytes` for command `tv_write_bytes_file`: invalid value: integer `256`, expected u8"},
      {"a negative byte",
       "tv_write_bytes_file",
       at("new.bin"),
       {{"bytes", {-1}}},
       "invalid args `bytes` for command `tv_write_bytes_file`: invalid value: integer `-1`, expected u8"},
      {"content missing", "tv_write_text_file", at("new.txt"), json::object(),
       "invalid args `content` for command `tv_write_text_file`: command tv_write_text_file missing required key "
       "content"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot is taken per case, so each refused write must leave the tree exactly as it
    // found it.
    const auto before = snapshot(app.root());
    json args = c.args;
    // `filePath` comes from the case, so `args` holds only the argument that varies.
    args["filePath"] = c.path;
    auto reply = app.run(c.command, args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
    EXPECT_EQ(snapshot(app.root()), before);
  }
}

struct ReadCase {
  const char* name;
  std::string on_disk;
  std::string answer;  // empty when the read fails with `error`
  std::string error;
};

TEST_F(FileCommands, ReadsTextWholeAndRefusesWhatIsNotUtf8) {
  // A byte-order mark is kept, not stripped. A lone 0xE9 is invalid at offset 3, and the cut
  // three-byte sequence is reported at offset 2, where it starts.
  const ReadCase cases[] = {
      {"plain", "a\r\nb", "a\r\nb", ""},
      {"byte-order mark kept", "\xef\xbb\xbf{}", "\xef\xbb\xbf{}", ""},
      {"empty", "", "", ""},
      {"latin-1", "caf\xe9", "", "read failed: stream did not contain valid UTF-8 (byte offset 3)"},
      {"cut sequence", "ok\xe2\x82", "", "read failed: stream did not contain valid UTF-8 (byte offset 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_file(at(c.name), c.on_disk);
    auto reply = app.run("tv_read_text_file", {{"filePath", at(c.name)}});
    if (c.error.empty()) {
      ASSERT_TRUE(reply.ok()) << reply.error();
      EXPECT_EQ(reply_text(reply), c.answer);
    } else {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), c.error);
    }
  }
}

TEST_F(FileCommands, ReadFailuresNameTheSystemCause) {
  put_file(at("folder/f"), "");
  const std::pair<std::string, std::string> cases[] = {
      {at("absent.json"), "read failed: No such file or directory"},
      {at("folder"), "read failed: Is a directory"},
      {"", "read failed: No such file or directory"},
  };
  for (const auto& [path, error] : cases) {
    SCOPED_TRACE(path);
    auto reply = app.run("tv_read_text_file", {{"filePath", path}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), error);
  }
}

TEST_F(FileCommands, UserDataIsMissingUntilWrittenThenReadBackExactly) {
  const auto path = app.folders().local_data / "tovalune-user-data.json";
  auto first = app.run("tv_user_data_read_default", json::object());
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error(), "read failed: No such file or directory");

  // Non-ASCII text and an emoji must read back byte for byte.
  const std::string document = R"({"version":1,"settings":{"tv_lang":"fr","name":"Zoé 🎷"}})";
  auto written = app.run("tv_user_data_write_default", {{"content", document}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(reply_text(written), path.string());

  auto read = app.run("tv_user_data_read_default", json::object());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(reply_text(read), document);

  // A second write replaces the first document whole.
  ASSERT_TRUE(app.run("tv_user_data_write_default", {{"content", "{}"}}).ok());
  EXPECT_EQ(reply_text(app.run("tv_user_data_read_default", json::object())), "{}");
}

TEST_F(FileCommands, TheUserDataPathIsComputedWithoutTouchingTheDisk) {
  const auto before = snapshot(app.root());
  auto reply = app.run("tv_user_data_default_path", json::object());
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply_text(reply), (app.folders().local_data / "tovalune-user-data.json").string());
  EXPECT_EQ(snapshot(app.root()), before);
  // Computing the path must not create local_data.
  EXPECT_FALSE(std::filesystem::exists(app.folders().local_data));
}

TEST_F(FileCommands, WithoutALocalDataFolderTheUserDataCommandsSaySo) {
  app.folders().local_data.clear();
  // The same args serve all three commands, and all three fail the same way once local_data is
  // empty.
  for (const char* command : {"tv_user_data_default_path", "tv_user_data_read_default", "tv_user_data_write_default"}) {
    SCOPED_TRACE(command);
    auto reply = app.run(command, {{"content", "{}"}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "app_local_data_dir failed: unknown path");
  }
}

TEST_F(FileCommands, AUserDataFileThatIsAFolderIsReportedAndKept) {
  // A directory at the document's path must be reported by both read and write and left in place.
  put_file(app.folders().local_data / "tovalune-user-data.json" / "x", "keep");
  const auto before = snapshot(app.root());
  auto read = app.run("tv_user_data_read_default", json::object());
  auto write = app.run("tv_user_data_write_default", {{"content", "{}"}});
  EXPECT_EQ(read.error(), "read failed: Is a directory");
  EXPECT_EQ(write.error(), "write failed: Is a directory");
  EXPECT_EQ(snapshot(app.root()), before);
}

// The page starts afresh from a document it cannot read and writes a new one soon after: the unreadable one is
// renamed aside at the read, whole, and stays when the new one is written. A missing document leaves no trace.
TEST_F(FileCommands, AnUnreadableUserDataDocumentIsKeptAsideWhole) {
  const auto doc = *tv::commands::user_data_default_path(app);
  const auto folder = doc.parent_path();
  const std::string head = R"({"version":1,"settings":{"tv_lang":"fr"}, "favorites": [)";
  struct Case {
    const char* name;
    std::string content;
    std::uintmax_t size;  // grown with zero bytes past the content
    std::string error;
  };
  // 256 MiB + 1 = 268435457 bytes, grown with zero bytes. In the second case the quote sits at
  // offset head.size(), so the 0xFF after it is at head.size() + 1.
  const Case cases[] = {
      {"too large", head, (256u << 20) + 1, "read failed: too large: 268435457 bytes, the limit is 256 MiB"},
      {"not UTF-8", head + "\"\xff\"]}", 0,
       "read failed: stream did not contain valid UTF-8 (byte offset " + std::to_string(head.size() + 1) + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so only the two expected entries can appear.
    std::filesystem::remove_all(folder);
    put_file(doc, c.content);
    if (c.size) std::filesystem::resize_file(doc, c.size);
    const auto size = std::filesystem::file_size(doc);

    EXPECT_EQ(app.run("tv_user_data_read_default", json::object()).error(), c.error);
    ASSERT_TRUE(app.run("tv_user_data_write_default", {{"content", "{}"}}).ok());

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The set-aside name starts with the document's name, so it sorts second.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "tovalune-user-data.json");
    const auto aside = folder / names[1];
    EXPECT_TRUE(aside.filename().string().starts_with("tovalune-user-data.json.bad-")) << aside;
    // Equal size and an equal prefix show that the document was set aside whole, with its
    // zero-byte growth included.
    EXPECT_EQ(std::filesystem::file_size(aside), size);
    EXPECT_EQ(file_content(aside).substr(0, c.content.size()), c.content);
  }
  std::filesystem::remove_all(folder);
  // A missing document fails the read but sets nothing aside and creates no folder.
  EXPECT_EQ(app.run("tv_user_data_read_default", json::object()).error(), "read failed: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(FileCommands, ClipboardTextOrTheReaderCause) {
  auto empty = app.run("tv_clipboard_read_text", json::object());
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "clipboard read failed: the clipboard holds no text");
  // TempApp's `clipboard` field is what the command reads. Its default failure text comes back
  // under the command's prefix.
  app.clipboard = std::string("C4 D4 E4");
  EXPECT_EQ(reply_text(app.run("tv_clipboard_read_text", json::object())), "C4 D4 E4");
}

TEST_F(FileCommands, GreetingCarriesTheNameUnchanged) {
  // The empty name and the one with quotes, angle brackets and é must appear unchanged inside the
  // greeting.
  for (const char* name : {"Ana", "", "\"<b>\" é"}) {
    auto reply = app.run("greet", {{"name", name}});
    ASSERT_TRUE(reply.ok());
    EXPECT_NE(reply_text(reply).find(std::string("Hello, ") + name + "!"), std::string::npos);
  }
}

}  // namespace

namespace {

// The headless application has no clipboard: the command says so once, with its own prefix.
TEST(HeadlessClipboard, AnswersTheCauseUnderTheCommandsPrefix) {
  // An empty `Folders` is enough, since the clipboard command uses no folder. The command function
  // is called directly, not through the table.
  tv::HeadlessApp app(tv::Folders{});
  auto reply = tv::commands::clipboard_read_text(app, tv::Args("tv_clipboard_read_text", nlohmann::json::object()));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "clipboard read failed: no clipboard without a window");
}

}  // namespace
