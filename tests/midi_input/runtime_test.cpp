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

// Each poll pass used to enumerate both roads, opening every sound device of the machine every 3 s. A pass now
// enumerates only when a port may have come or gone: three passes, the first of which finds no earlier mark.
TEST_F(Runtime, APollEnumeratesOnlyWhenAPortMayHaveComeOrGone) {
  struct Case {
    const char* name;
    bool sequencer;     // the native enumeration works
    bool watcher;       // the watcher starts
    bool stop_watcher;  // and then stops
    std::optional<std::string> mark;
    int enumerations;
  };
  const Case cases[] = {
      {"no sequencer, nodes unchanged", false, false, false, "snd 1", 1},
      {"watched sequencer, nodes unchanged", true, true, false, "snd 1", 1},
      {"the watcher stopped", true, true, true, "snd 1", 3},
      {"a sequencer no watcher follows", true, false, false, "snd 1", 3},
      {"the platform cannot tell", false, false, false, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto platform = std::make_shared<FakePlatform>();
    MidiInput fresh(platform);
    if (!c.watcher) platform->set_watch_error("no sequencer (ALSA error -2)");
    if (c.sequencer) {
      platform->script_native({std::vector<NativePort>{native("seq:1", "Sax")}});
    } else {
      platform->script_native({fail("no sequencer (ALSA error -2)")});
    }
    platform->script_legacy({{"Sax Port"}});
    platform->set_device_nodes_mark(c.mark);
    ASSERT_TRUE(fresh.init(app).ok());
    if (c.stop_watcher) {
      ASSERT_TRUE(platform->fire(WatchEvent::Stopped));
    }
    auto held = platform->take_held();
    ASSERT_EQ(held.size(), 1u);
    int before = platform->native_calls();
    platform->stop_sleeping_after(3);
    held[0]();
    EXPECT_EQ(platform->native_calls() - before, c.enumerations);
  }
}

// A pass at rest only compares the nodes' mark, so where the platform follows the nodes the thread waits for them to
// change instead of waking every 3 s: the first pass comes after 3 s, the later ones when the nodes changed and have
// been still for 1 s. Where it cannot follow them, or stops following them, or a pass would enumerate anyway, the
// thread sleeps 3 s between passes as before.
TEST_F(Runtime, AtRestThePollWaitsForTheDeviceNodesWhereThePlatformFollowsThem) {
  using Wait = Platform::NodesWait;
  using Waits = std::vector<std::optional<std::uint32_t>>;
  constexpr auto forever = std::nullopt;
  struct Case {
    const char* name;
    bool watcher;  // a sequencer the watcher follows (else none: every pass finds it missing)
    std::optional<std::vector<Wait>> waits;
    std::size_t sleeps_left;
    int sleeps;  // of 3 s
    Waits asked;
    int passes;  // enumerations after the start
  };
  const Case cases[] = {
      {"nodes followed, no sequencer", false, std::vector{Wait::Changed, Wait::Changed, Wait::Quiet, Wait::Quiet}, 9, 1,
       Waits{forever, 1000, 1000, forever, forever}, 1},
      {"nodes followed, a watched sequencer", true, std::vector{Wait::Quiet}, 9, 1, Waits{forever, forever}, 1},
      {"nodes no longer followed", false, std::vector{Wait::Unwatched}, 2, 3, Waits{forever}, 1},
      {"the platform cannot follow them", false, std::nullopt, 2, 3, Waits{}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto platform = std::make_shared<FakePlatform>();
    MidiInput fresh(platform);
    if (c.watcher) {
      platform->script_native({std::vector<NativePort>{native("seq:1", "Sax")}});
    } else {
      platform->set_watch_error("no sequencer (ALSA error -2)");
      platform->script_native({fail("no sequencer (ALSA error -2)")});
    }
    platform->script_legacy({{"Sax Port"}});
    platform->set_device_nodes_mark("snd 1");
    if (c.waits) platform->script_nodes_waits(*c.waits);
    ASSERT_TRUE(fresh.init(app).ok());
    auto held = platform->take_held();
    ASSERT_EQ(held.size(), 1u);
    int before = platform->native_calls();
    platform->stop_sleeping_after(c.sleeps_left);
    held[0]();
    auto sleeps = platform->sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 3000u), c.sleeps);
    EXPECT_EQ(platform->nodes_waits(), c.asked);
    EXPECT_EQ(platform->native_calls() - before, c.passes);
  }
  EXPECT_EQ(logs.starting("MIDI device nodes not followed, polling every 3000 ms: ").size(), 1u);
  EXPECT_EQ(logs.starting("MIDI device nodes no longer followed, polling every 3000 ms").size(), 1u);
}

// A watcher that stops leaves ports that only the 3 s passes find: it ends the thread's wait for the nodes.
TEST_F(Runtime, AStoppedWatcherEndsTheWaitForTheNodes) {
  ASSERT_TRUE(input.init(app).ok());
  EXPECT_EQ(fake->nodes_wakes(), 0);
  ASSERT_TRUE(fake->fire(WatchEvent::Added));
  EXPECT_EQ(fake->nodes_wakes(), 0);
  ASSERT_TRUE(fake->fire(WatchEvent::Stopped));
  EXPECT_EQ(fake->nodes_wakes(), 1);
}

// With no sequencer, a card plugged in later shows only as new device nodes: the next pass lists its port.
TEST_F(Runtime, APollListsAPortOnceTheDeviceNodesChange) {
  fake->set_watch_error("no sequencer (ALSA error -2)");
  fake->script_native({fail("no sequencer (ALSA error -2)")});
  list_legacy({"Sax Port"});
  fake->set_device_nodes_mark("dev 7");
  ASSERT_TRUE(input.init(app).ok());
  auto held = fake->take_held();
  ASSERT_EQ(held.size(), 1u);
  fake->stop_sleeping_after(2);
  held[0]();
  int at_rest = fake->legacy_calls();
  app.clear();
  list_legacy({"Sax Port", "Wind Controller"});
  fake->stop_sleeping_after(2);
  held[0]();
  EXPECT_EQ(fake->legacy_calls(), at_rest) << "the nodes did not change: no device was opened";
  EXPECT_EQ(devices().size(), 1u);

  fake->set_device_nodes_mark("snd 12");
  fake->stop_sleeping_after(2);
  held[0]();
  EXPECT_EQ(fake->legacy_calls(), at_rest + 1);
  ASSERT_EQ(devices().size(), 2u);
  EXPECT_EQ(devices().at(1).name, "Wind Controller");
  EXPECT_EQ(app.names(), std::vector<std::string>{"midi-input-devices-updated"});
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
