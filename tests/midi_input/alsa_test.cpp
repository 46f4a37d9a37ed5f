// The real Linux layer on this machine. Without a sequencer device the enumeration failure is reported and the
// program goes on; with one, the refresh simply lists what is there.
#include <filesystem>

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

}  // namespace
}  // namespace tv::midi_input
