#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;

class Runtime : public MidiFixture {};

TEST_F(Runtime, InitStartsWatcherPollingAndStartupRefreshOnce) {
  ASSERT_TRUE(input.init(app).ok());
  EXPECT_TRUE(logs.has("Windows MIDI DeviceWatcher started"));
  EXPECT_EQ(fake->take_held().size(), 1u);
  EXPECT_EQ(logs.starting("MIDI refresh begin source=startup").size(), 1u);
  ASSERT_TRUE(input.init(app).ok());
  EXPECT_TRUE(fake->take_held().empty());
  EXPECT_EQ(logs.starting("MIDI refresh begin").size(), 1u);
  EXPECT_EQ(logs.starting("Windows MIDI DeviceWatcher started").size(), 1u);
}

TEST_F(Runtime, WatcherFailureIsOneWarningAndPollingCarriesOn) {
  fake->set_watch_error("no sequencer (ALSA error -2)");
  ASSERT_TRUE(input.init(app).ok());
  auto warnings = logs.starting("Windows MIDI native watcher unavailable");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Windows MIDI native watcher unavailable, keeping polling fallback: no sequencer (ALSA error -2)");
  EXPECT_EQ(fake->take_held().size(), 1u);
  EXPECT_EQ(logs.starting("MIDI refresh begin source=startup").size(), 1u);
}

TEST_F(Runtime, ThreadThatCannotStartIsReportedAndInitStillSucceeds) {
  fake->set_spawn(FakePlatform::SpawnMode::Fail, "Resource temporarily unavailable");
  ASSERT_TRUE(input.init(app).ok());
  EXPECT_TRUE(logs.has("MIDI poll thread start failed: Resource temporarily unavailable"));
  EXPECT_FALSE(*input.runtime().with([](RuntimeState& s) { return s.poll_started; }));
  EXPECT_TRUE(input.list_devices(app).ok());
}

TEST_F(Runtime, WatcherEventsRefreshWithTheirSourceWords) {
  ASSERT_TRUE(input.init(app).ok());
  const std::pair<WatchEvent, const char*> cases[] = {
      {WatchEvent::Added, "watcher-added"},     {WatchEvent::Removed, "watcher-removed"},
      {WatchEvent::Updated, "watcher-updated"}, {WatchEvent::EnumerationCompleted, "watcher-enumeration-complete"},
      {WatchEvent::Stopped, "watcher-stopped"},
  };
  for (auto [event, word] : cases) {
    SCOPED_TRACE(word);
    list_native({native("seq:" + std::string(word), "Sax")});
    logs.clear();
    ASSERT_TRUE(fake->fire(event));
    EXPECT_TRUE(logs.has("MIDI refresh begin source=" + std::string(word) + " include_ble=false"));
    EXPECT_EQ(devices().at(0).id, "seq:" + std::string(word));
  }
}

TEST_F(Runtime, PollingRefreshesEveryThreeSecondsAndWarnsOnFailure) {
  ASSERT_TRUE(input.init(app).ok());
  auto held = fake->take_held();
  ASSERT_EQ(held.size(), 1u);
  list_native({native("seq:1", "Sax")});
  list_legacy({"Sax Port"});
  fake->stop_sleeping_after(2);
  held[0]();
  // Two polls; the second finds the list as the first left it, so its records go out at Debug.
  EXPECT_EQ(logs.starting("MIDI refresh begin source=poll").size(), 1u);
  EXPECT_EQ(devices().size(), 2u);
  auto sleeps = fake->sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 3000u), 3);

  poison_runtime();
  fake->stop_sleeping_after(2);
  held[0]();
  EXPECT_EQ(logs.starting("MIDI poll refresh failed: MIDI runtime lock poisoned").size(), 2u);
}

TEST_F(Runtime, PoisonedRuntimeLockAnswersEveryCommandWithoutCrashing) {
  ASSERT_TRUE(input.init(app).ok());
  poison_runtime();
  const std::string poisoned = "MIDI runtime lock poisoned";
  EXPECT_EQ(input.init(app).error(), poisoned);
  EXPECT_EQ(input.list_devices(app).error(), poisoned);
  EXPECT_EQ(input.connect_device(app, "x").error(), poisoned);
  EXPECT_EQ(input.connect_by_name(app, "x").error(), poisoned);
  EXPECT_EQ(input.disconnect(app).error(), poisoned);
  EXPECT_EQ(input.connection_status(app).error(), poisoned);
  EXPECT_EQ(input.set_latency_profile("x", 1, std::nullopt).error(), poisoned);
  EXPECT_EQ(input.set_latency_profile("  ", 1, std::nullopt).error(), "Empty MIDI device id");
  EXPECT_TRUE(input.last_event().ok());
}

TEST_F(Runtime, PoisonedBeforeInitAnswersTheTextAndStartsNothing) {
  poison_runtime();
  EXPECT_EQ(input.init(app).error(), "MIDI runtime lock poisoned");
  EXPECT_TRUE(fake->take_held().empty());
  EXPECT_EQ(fake->native_calls(), 0);
}

TEST_F(Runtime, PortThatFailsToCloseUnderTheLockPoisonsIt) {
  list_native({native("seq:1", "Sax")});
  ASSERT_TRUE(input.connect_device(app, "seq:1").ok());
  fake->set_close_throws(true);
  auto second = input.connect_device(app, "seq:1");
  EXPECT_EQ(second.error(), "MIDI runtime lock poisoned");
  EXPECT_EQ(input.connection_status(app).error(), "MIDI runtime lock poisoned");
  EXPECT_EQ(input.list_devices(app).error(), "MIDI runtime lock poisoned");
}

}  // namespace
}  // namespace tv::midi_input
