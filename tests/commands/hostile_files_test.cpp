// Hostile input to the file, user-data and MIDI-cache commands: special files in the place of a file, sizes past
// what the page ever stores, paths with a NUL or longer than the system allows, and writes that fail half way.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>

#include "bridge/dispatcher.hpp"
#include "bridge/headless_app.hpp"
#include "commands/file_commands.hpp"
#include "temp_app.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tv::testing::file_content;
using tv::testing::put_file;
using tv::testing::TempApp;

// A Unix socket bound at `path` (left open until the test ends).
int bind_socket(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

fs::file_type type_of(const fs::path& path) { return fs::symlink_status(path).type(); }

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data() / tv::commands::kMidiCacheFolderName);
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    socket_fd_ = bind_socket(at("socket"));
    fs::create_symlink(at("pipe"), at("link-to-pipe"));
  }
  void TearDown() override { ::close(socket_fd_); }

  std::string at(const std::string& rel) const { return (app.root() / rel).string(); }
  fs::path data() const { return app.folders().local_data; }
  fs::path cache_entry(const std::string& key) const {
    return data() / tv::commands::kMidiCacheFolderName / (key + ".mid");
  }
  // A file of `size` bytes that costs no disk.
  void sparse(const fs::path& path, std::uintmax_t size) {
    put_file(path, "");
    fs::resize_file(path, size);
  }

  TempApp app;
  int socket_fd_ = -1;
};

struct Refusal {
  const char* name;
  const char* command;
  json args;
  std::string error;
};

// Nothing here may wait on the pipe: a read or write that did would hang the test.
TEST_F(HostileFiles, SpecialFilesAreRefusedWithoutWaitingAndKept) {
  ::mkfifo(tv::commands::user_data_default_path(app)->c_str(), 0600);
  ::mkfifo(cache_entry("piped").c_str(), 0600);
  const std::string pipe = "not a regular file: a named pipe";
  const Refusal cases[] = {
      {"read a pipe", "tv_read_text_file", {{"filePath", at("pipe")}}, "read failed: " + pipe},
      {"read a link to a pipe", "tv_read_text_file", {{"filePath", at("link-to-pipe")}}, "read failed: " + pipe},
      {"read a device",
       "tv_read_text_file",
       {{"filePath", "/dev/zero"}},
       "read failed: not a regular file: a character device"},
      {"read a socket", "tv_read_text_file", {{"filePath", at("socket")}}, "read failed: not a regular file: a socket"},
      {"user data is a pipe", "tv_user_data_read_default", json::object(), "read failed: " + pipe},
      {"cache entry is a pipe", "tv_midi_cache_read_b64", {{"key", "piped"}}, "read failed: " + pipe},
      {"write a pipe", "tv_write_text_file", {{"filePath", at("pipe")}, {"content", "x"}}, "write failed: " + pipe},
      {"write through a link to a pipe",
       "tv_write_bytes_file",
       {{"filePath", at("link-to-pipe")}, {"bytes", {1}}},
       "write failed: " + pipe},
      {"write a socket",
       "tv_write_text_file",
       {{"filePath", at("socket")}, {"content", "x"}},
       "write failed: not a regular file: a socket"},
      {"write user data over a pipe", "tv_user_data_write_default", {{"content", "{}"}}, "write failed: " + pipe},
      {"put a cache entry over a pipe",
       "tv_midi_cache_put_b64",
       {{"key", "piped"}, {"b64", "TWFu"}},
       "write failed: " + pipe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = app.run(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << reply->text;
    EXPECT_EQ(reply.error(), c.error);
  }
  EXPECT_EQ(type_of(at("pipe")), fs::file_type::fifo);
  EXPECT_EQ(type_of(at("link-to-pipe")), fs::file_type::symlink);
  EXPECT_EQ(type_of(at("socket")), fs::file_type::socket);
  EXPECT_EQ(type_of(*tv::commands::user_data_default_path(app)), fs::file_type::fifo);
  EXPECT_EQ(type_of(cache_entry("piped")), fs::file_type::fifo);
}

// The page stores no MIDI file past 20 MiB and opens no text larger than a user-data document (256 MiB): a larger
// file is not read whole, whatever size it claims (a file of /proc claims none and never ends).
TEST_F(HostileFiles, ReadsStopAtTheSizeTheirUseNeeds) {
  sparse(cache_entry("huge"), (20u << 20) + 1);
  sparse(at("export.txt"), (256u << 20) + 1);
  const Refusal cases[] = {
      {"a cached piece", "tv_midi_cache_read_b64", {{"key", "huge"}}, "20971521 bytes, the limit is 20 MiB"},
      {"a picked text", "tv_read_text_file", {{"filePath", at("export.txt")}}, "268435457 bytes, the limit is 256 MiB"},
      {"a file that never ends", "tv_read_text_file", {{"filePath", "/proc/self/pagemap"}}, "the limit is 256 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = app.run(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().starts_with("read failed: too large: ")) << reply.error();
    EXPECT_TRUE(reply.error().ends_with(c.error)) << reply.error();
  }
}

// A NUL would make the system name a shorter path than the one given; an overlong path is refused before any work.
TEST_F(HostileFiles, PathsWithANulOrBeyondTheSystemLimitAreRefused) {
  const std::string nul_path = at("victim") + std::string(1, '\0') + ".txt";
  const std::string long_path = at(std::string(5000, 'p'));
  const std::string nul = "a path may not hold a NUL character";
  const std::string too_long = "a path may not be longer than 4096 bytes";
  put_file(at("victim"), "keep");
  const Refusal cases[] = {
      {"write text",
       "tv_write_text_file",
       {{"filePath", nul_path}, {"content", "x"}},
       "invalid args `filePath` for command `tv_write_text_file`: " + nul},
      {"write bytes",
       "tv_write_bytes_file",
       {{"filePath", nul_path}, {"bytes", {1}}},
       "invalid args `filePath` for command `tv_write_bytes_file`: " + nul},
      {"read text",
       "tv_read_text_file",
       {{"filePath", nul_path}},
       "invalid args `filePath` for command `tv_read_text_file`: " + nul},
      {"long write",
       "tv_write_text_file",
       {{"filePath", long_path}, {"content", "x"}},
       "invalid args `filePath` for command `tv_write_text_file`: " + too_long},
      {"long read",
       "tv_read_text_file",
       {{"filePath", long_path}},
       "invalid args `filePath` for command `tv_read_text_file`: " + too_long},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = app.run(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
  EXPECT_EQ(file_content(at("victim")), "keep");
}

// A write that fails leaves no folders behind that it made for itself; folders that were there stay.
TEST_F(HostileFiles, AFailedWriteRemovesTheFoldersItMade) {
  fs::create_directories(at("kept"));
  const std::string name(300, 'n');  // longer than a file name may be
  auto reply = app.run("tv_write_text_file", {{"filePath", at("kept/new/deeper/" + name)}, {"content", "x"}});
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "write failed: File name too long");
  EXPECT_TRUE(fs::is_directory(at("kept")));
  EXPECT_FALSE(fs::exists(at("kept/new")));
  ASSERT_TRUE(app.run("tv_write_text_file", {{"filePath", at("kept/new/deeper/ok.txt")}, {"content", "x"}}).ok());
  EXPECT_EQ(file_content(at("kept/new/deeper/ok.txt")), "x");
}

// File commands run off the thread that delivers the page's calls, one after another: a slow disk holds up
// neither the window nor the calls of other kinds.
TEST(FileCommandRows, RunOnTheirOwnWorkerInOrder) {
  TempApp app;
  for (const auto& row : tv::command_table()) {
    const std::string_view name = row.name;
    const bool touches_files = name.ends_with("_file") || name.starts_with("tv_user_data") ||
                               name.starts_with("tv_midi_cache") || name.find("asset") != std::string_view::npos ||
                               name == "tv_list_sfz";
    if (touches_files) {
      EXPECT_EQ(row.mode, tv::RunMode::Files) << name;
    }
  }
  tv::HeadlessApp headless(app.folders());
  tv::Dispatcher dispatcher(tv::command_table(), headless);
  const auto caller = std::this_thread::get_id();
  std::vector<std::string> answers;
  std::mutex mutex;
  std::promise<void> all_answered;
  std::vector<tv::Invocation> calls;
  for (int i = 0; i < 5; ++i) {
    calls.push_back(tv::Invocation{"tv_user_data_write_default",
                                   {{"content", std::to_string(i)}},
                                   tv::Resolver("tv_user_data_write_default", [&, i](bool ok, tv::JsonText) {
                                     std::lock_guard lock(mutex);
                                     EXPECT_NE(std::this_thread::get_id(), caller);
                                     answers.push_back(std::to_string(i) + (ok ? "" : " failed"));
                                     if (answers.size() == 5) all_answered.set_value();
                                   })});
    ASSERT_TRUE(dispatcher.invoke_handler(calls.back()));
  }
  calls.clear();
  all_answered.get_future().wait();
  EXPECT_EQ(answers, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(file_content(*tv::commands::user_data_default_path(app)), "4");
}

}  // namespace
