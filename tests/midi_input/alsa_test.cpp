// The real Linux layer on this machine. Without a sequencer device the enumeration failure is reported and the
// program goes on; with one, the refresh simply lists what is there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "midi_input/platform/alsa_support.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::LogCapture;
using testing_support::RecordingApp;

TEST(AlsaPlatform, RefreshAndWatcherNeverStopTheProgram) {
  auto platform = make_platform("alsa");
  ASSERT_TRUE(platform.ok());
  MidiInput input(*platform);
  RecordingApp app;
  LogCapture logs;
  auto list = input.refresh(app, "startup");
  ASSERT_TRUE(list.ok()) << list.error();
  EXPECT_EQ(logs.starting("MIDI refresh done source=startup").size(), 1u);
  if (!std::filesystem::exists("/dev/snd/seq")) {
    auto failed = logs.starting("Native MIDI enumeration failed, listing legacy WinMM ports only: ");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("(ALSA error -"), std::string::npos) << failed[0];
    auto watch = (*platform)->start_watch([](WatchEvent) {});
    EXPECT_FALSE(watch.ok());
  }
  for (const auto& d : *list) EXPECT_FALSE(d.id.empty());
}

TEST(AlsaPlatform, UnknownIdsAndPortsDoNotOpen) {
  auto platform = *make_platform("alsa");
  EXPECT_FALSE(platform->open_native("not-a-port", [](const RawMessage&) {}).ok());
  EXPECT_FALSE(platform->open_native("alsa-seq:250:3:Nothing", [](const RawMessage&) {}).ok());
  auto legacy = platform->open_legacy(999, "Nothing", [](const RawMessage&) {});
  ASSERT_TRUE(std::holds_alternative<LegacyOpenFailure>(legacy));
  EXPECT_EQ(std::get<LegacyOpenFailure>(legacy), LegacyOpenFailure::InvalidPort);
  EXPECT_FALSE(make_platform("winmm").ok());
}

// A folder's modification time is kept to a clock tick: each step first sets it far in the past, so that a node
// made or removed in the same tick as the mark before still shows.
TEST(AlsaPlatform, SoundNodesMarkChangesOnlyWhenANodeComesOrGoes) {
  namespace fs = std::filesystem;
  fs::path dev = fs::path(testing::TempDir()) / ("tv-dev-" + std::to_string(::getpid()));
  fs::remove_all(dev);
  EXPECT_EQ(alsa::sound_nodes_mark(dev.string()), std::nullopt) << "no device folder: the mark cannot be taken";
  fs::create_directories(dev);
  auto age = [](const fs::path& p) {
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), old, 0), 0);
  };
  auto mark = [&] { return alsa::sound_nodes_mark(dev.string()); };
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"the first card makes the snd folder", [&] { fs::create_directory(dev / "snd"); }},
      {"a port's node appears", [&] { std::ofstream(dev / "snd" / "midiC1D0").put('\n'); }},
      {"a second node appears", [&] { std::ofstream(dev / "snd" / "controlC1").put('\n'); }},
      {"a node goes", [&] { fs::remove(dev / "snd" / "midiC1D0"); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    age(dev);
    if (fs::exists(dev / "snd")) age(dev / "snd");
    auto before = mark();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(mark(), before) << "nothing changed";
    step();
    EXPECT_NE(mark(), before);
  }
  fs::remove_all(dev);
}

// The poll thread at rest sleeps until a sound card's node comes or goes: the watch answers for those and for the
// "snd" folder itself, not for the other nodes of the device folder. The kernel queues each event before the call
// that made it returns, so a wait of no time sees it.
TEST(AlsaPlatform, DeviceNodesWatchAnswersForTheSoundNodesOnly) {
  namespace fs = std::filesystem;
  using Wait = Platform::NodesWait;
  fs::path dev = fs::path(testing::TempDir()) / ("tv-watch-" + std::to_string(::getpid()));
  fs::remove_all(dev);
  EXPECT_FALSE(alsa::DeviceNodesWatch::start(dev.string()).ok()) << "no device folder: nothing to follow";
  fs::create_directories(dev);
  auto started = alsa::DeviceNodesWatch::start(dev.string());
  ASSERT_TRUE(started.ok()) << started.error();
  auto& watch = **started;
  auto node = [](const fs::path& p) { std::ofstream(p).put('\n'); };
  const std::tuple<const char*, std::function<void()>, Wait> steps[] = {
      {"nothing happens", [] {}, Wait::Quiet},
      {"another node of the device folder", [&] { node(dev / "ttyS9"); }, Wait::Quiet},
      {"the first card makes the snd folder", [&] { fs::create_directory(dev / "snd"); }, Wait::Changed},
      {"a port's node appears", [&] { node(dev / "snd" / "midiC1D0"); }, Wait::Changed},
      {"a node goes", [&] { fs::remove(dev / "snd" / "midiC1D0"); }, Wait::Changed},
      {"the last card takes the folder", [&] { fs::remove_all(dev / "snd"); }, Wait::Changed},
      {"a card again", [&] { fs::create_directory(dev / "snd"); }, Wait::Changed},
      {"its nodes are followed again", [&] { node(dev / "snd" / "controlC0"); }, Wait::Changed},
      {"woken", [&] { watch.wake(); }, Wait::Quiet},
  };
  for (const auto& [what, step, want] : steps) {
    SCOPED_TRACE(what);
    step();
    EXPECT_EQ(watch.wait(0), want);
    EXPECT_EQ(watch.wait(0), Wait::Quiet) << "each change is answered once";
  }
  watch.wake();
  EXPECT_EQ(watch.wait(std::nullopt), Wait::Quiet) << "a wake ends a wait with no time limit";
  fs::remove_all(dev);
}

}  // namespace
}  // namespace tv::midi_input
