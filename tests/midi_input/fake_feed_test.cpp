/*
 * Tests the fake instrument feed: the parser for its line format, and a full run in which lines
 * written to a named pipe are played as input through a connected port. A line is "now", or "at"
 * with a millisecond time, followed by up to three message bytes in hex. Blank and comment lines
 * are filler.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "midi_input/platform/fake_feed.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::LogCapture;
using testing_support::RecordingApp;
using Bytes = std::vector<std::uint8_t>;

// at holds the time expected from an "at" line and is nullopt for "now".
struct ParseCase {
  std::string_view line;
  std::optional<std::uint64_t> at;
  Bytes bytes;
  std::string_view error;  // empty: the line parses
};

// Commands are case-sensitive, leading spaces and a trailing carriage return are ignored, and hex
// digits may be upper case and written without spaces. A time must be a non-negative whole number
// that fits, so an overflowing one gets the same error as a word.
const ParseCase kParseCases[] = {
    {"now 90 3c 64", std::nullopt, {0x90, 0x3c, 0x64}, ""},
    {"  now 903C64\r", std::nullopt, {0x90, 0x3c, 0x64}, ""},
    {"now\t80 3c", std::nullopt, {0x80, 0x3c}, ""},
    {"at 1765000000123 90 40 7f", 1765000000123ULL, {0x90, 0x40, 0x7f}, ""},
    {"at 0 fe", 0ULL, {0xfe}, ""},
    {"later 90 3c 64", std::nullopt, {}, "unknown feed command: 'later'"},
    {"NOW 90 3c 64", std::nullopt, {}, "unknown feed command: 'NOW'"},
    {"now", std::nullopt, {}, "no message bytes"},
    {"now 9 3c 64", std::nullopt, {}, "odd number of hex digits"},
    {"now 90 3g 64", std::nullopt, {}, "not a hex digit: 'g'"},
    {"now 90 3c 64 00", std::nullopt, {}, "a short message has at most 3 bytes"},
    {"at soon 90 3c 64", std::nullopt, {}, "not a time in ms: 'soon'"},
    {"at -5 90 3c 64", std::nullopt, {}, "not a time in ms: '-5'"},
    {"at 99999999999999999999999 90", std::nullopt, {}, "not a time in ms: '99999999999999999999999'"},
    {"at 1765000000123", std::nullopt, {}, "no message bytes"},
};

TEST(FakeFeedLine, ParsesCommandsAndRejectsWhatCannotBePlayed) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(std::string(c.line));
    auto line = parse_feed_line(c.line);
    if (!c.error.empty()) {
      ASSERT_FALSE(line.ok());
      EXPECT_EQ(line.error(), c.error);
      continue;
    }
    // Prints the parse error if a line expected to parse fails.
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_EQ(line->at_ms, c.at);
    EXPECT_EQ(line->bytes, c.bytes);
  }
}

// A line is filler when it is blank or its first non-space character is '#'; a '#' later in the
// line does not count.
TEST(FakeFeedLine, SkipsBlankLinesAndComments) {
  for (std::string_view text : {"", "   \t", "# a comment", "  # indented comment"}) EXPECT_TRUE(is_feed_filler(text));
  for (std::string_view text : {"now 90 3c 64", "x # not a comment"}) EXPECT_FALSE(is_feed_filler(text));
}

// The program's fake instrument: a named pipe written by the test plays through a connected input.
class FedInstrument : public ::testing::Test {
 protected:
  // The process id and a random number keep this folder apart from other runs.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tv-feed-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::path fifo = dir / "feed";
  RecordingApp app;
  LogCapture logs;

  // The environment points the fed platform at the pipe and sets the port name that the connect
  // reply must show.
  void SetUp() override {
    std::filesystem::create_directories(dir);
    // Creates the pipe with read and write access for its owner only; SetUp stops if this fails.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv(kFeedPathEnv, fifo.c_str(), 1);
    ::setenv(kFeedPortNameEnv, "Bench Wind", 1);
  }
  // Clears the variables so later tests do not pick up the feed.
  void TearDown() override {
    ::unsetenv(kFeedPathEnv);
    ::unsetenv(kFeedPortNameEnv);
    std::filesystem::remove_all(dir);
  }
  // Playback runs on another thread, so this polls up to 200 times at 10 ms, about two seconds,
  // for at least count input events. It gives up with an empty list, which fails the size check.
  std::vector<nlohmann::json> notes_after(std::size_t count) {
    for (int i = 0; i < 200; ++i) {
      std::vector<nlohmann::json> notes;
      for (const auto& e : app.events()) {
        if (e.event == "tv-midi-input") notes.push_back(e.json());
      }
      if (notes.size() >= count) return notes;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
};

TEST_F(FedInstrument, PlaysTheFeedThroughTheConnectedPortAtItsTimes) {
  MidiInput input{make_fed_fake_platform()};
  // The polling thread that the connect starts ends before the input and the application go.
  struct StopAtEnd {
    MidiInput& input;
    ~StopAtEnd() { EXPECT_TRUE(input.stop(std::chrono::minutes(1))); }
  } stop_at_end{input};
  auto reply = input.connect_device(app, std::string(kFeedPortId));
  ASSERT_TRUE(reply.ok()) << reply.error();
  // Reply keys come out in alphabetical order, and the name is taken from the environment.
  EXPECT_EQ(connect_reply_json(*reply), R"({"connected":true,"device_id":"fake:wind","device_name":"Bench Wind",)"
                                        R"("ok":true,"transport":"usb"})");

  // past is a second before now and due is 150 ms after it; with now at 10,000 ms, past is 9,000
  // and due is 10,150.
  auto past = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count() -
              1000;
  auto due = past + 1000 + 150;
  {
    std::ofstream feed(fifo);       // the reader also unblocks here and plays what follows
    std::filesystem::remove(fifo);  // read once: after this writer the reader ends
    // The comment and blank lines are filler and "now 90 zz" fails to parse, so three notes
    // arrive.
    feed << "now 90 3c 64\n# comment\nnow 90 zz\n\n"
         << "at " << past << " 80 3c 00\n"
         << "at " << due << " 90 3e 50\n";
  }
  auto notes = notes_after(3);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0]["event_type"], "note_on");
  EXPECT_EQ(notes[0]["note"], 60);
  EXPECT_EQ(notes[1]["event_type"], "note_off");
  EXPECT_EQ(notes[2]["note"], 62);
  // A timed note carries its own time, also one whose time had passed when its line arrived.
  EXPECT_EQ(notes[1]["timestamp_ms"].get<std::int64_t>(), past);
  EXPECT_EQ(notes[2]["timestamp_ms"].get<std::int64_t>(), due);
  // The skip message names the first bad digit, and only the "now" line is logged as played with
  // these bytes.
  EXPECT_EQ(logs.starting("fake instrument feed line skipped (not a hex digit: 'z')").size(), 1u);
  EXPECT_EQ(logs.starting("fake instrument played 90 3c 64 at ").size(), 1u);
}

}  // namespace
}  // namespace tv::midi_input
