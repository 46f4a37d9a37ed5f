// The unpaired Bluetooth LE scan, and the background scan that the list command starts.
#include <algorithm>

#include "bridge/command.hpp"
#include "midi_input/ble_scan.hpp"
#include "midi_input/instrument_commands.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using namespace testing_support;

// Builds an endpoint with a readable pairing that says not paired but pairable. With pairing fixed
// this way, only the name decides whether the endpoint is accepted.
BleEndpoint endpoint(std::string id, std::optional<std::string> name) {
  return {std::move(id), std::move(name), BlePairing{false, true}};
}

// Wraps endpoints in one successful answer whose selector is unpaired-le. That selector text is
// the one the pairing test finds on the selector log line.
BleScanAnswer answer(std::vector<BleEndpoint> endpoints) { return {"unpaired-le", std::move(endpoints)}; }

// Reduces a device list to its ids, in order, so the tests can compare sequences.
std::vector<std::string> ids(const std::vector<MidiDevice>& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(d.id);
  return out;
}

class BleScanTest : public MidiFixture {};

TEST_F(BleScanTest, KeepsEndpointsWhoseNameHintsAtMidi) {
  struct Case {
    std::optional<std::string> name;
    bool accepted;
    std::string shown;
  };
  // Accepted rows include a MIDI word in any case and spacing, the carry-on and DWI hints, and a
  // missing or blank name, which is shown as BLE MIDI Device. Spaced-out letters and an unrelated
  // name are rejected. Seven rows are accepted, which matches the final count checked below.
  const std::vector<Case> cases = {
      {"Wind MIDI 2", true, "Wind MIDI 2"},   {"Carry On Reed", true, "Carry On Reed"},
      {"carry-on sax", true, "carry-on sax"}, {"DWI Pad", true, "DWI Pad"},
      {"  Midi  ", true, "  Midi  "},         {std::nullopt, true, "BLE MIDI Device"},
      {"   ", true, "BLE MIDI Device"},       {"Heart Rate Belt", false, "Heart Rate Belt"},
      {"M I D I", false, "M I D I"},
  };
  std::vector<BleEndpoint> endpoints;
  // Ids are dev0, dev1 and so on in row order, so each row can be matched to its log lines and its
  // result.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    endpoints.push_back(endpoint("dev" + std::to_string(i), cases[i].name));
  }
  fake->script_ble_scans({answer(endpoints)});
  auto found = scan_ble_midi(*fake);
  ASSERT_TRUE(found) << found.error();
  // Accepted devices must come back in input order. next walks the result alongside the accepted
  // rows, so a reordered or extra device fails the test.
  std::size_t next = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string raw = "dev" + std::to_string(i);
    if (cases[i].accepted) {
      ASSERT_LT(next, found->size());
      const MidiDevice& d = (*found)[next++];
      // Each accepted id is the raw endpoint id with the ble-midi:: prefix, the form the connect
      // tests route to the Bluetooth path.
      EXPECT_EQ(d.id, "ble-midi::" + raw);
      EXPECT_EQ(d.name, cases[i].shown);
      EXPECT_EQ(d.transport, MidiTransport::Bluetooth);
      EXPECT_EQ(d.transport_source, "ble-midi:unpaired-aep-name-heuristic");
      // The log line shows the displayed name. A missing or blank name is therefore logged as the
      // placeholder, not as the raw value.
      EXPECT_TRUE(logs.has("BLE scan candidate accepted id=" + raw + " name=" + cases[i].shown +
                           " transport_source=ble-midi:unpaired-aep-name-heuristic"));
    } else {
      EXPECT_TRUE(logs.has("BLE scan candidate rejected id=" + raw + " name=" + cases[i].shown +
                           " reason=name-heuristic-no-midi-hint"));
    }
  }
  EXPECT_EQ(next, found->size());
  EXPECT_TRUE(logs.has("BLE scan final accepted_count=7"));
}

// The duplicate check uses the raw id and is case-sensitive. The second a is skipped even though
// the first a was rejected, while b and B both pass. The raw count is logged before deduplication,
// so it reads 4.
TEST_F(BleScanTest, SkipsARepeatedIdEvenWhenTheFirstWasRejected) {
  fake->script_ble_scans({answer({endpoint("a", "Heart Rate Belt"), endpoint("a", "Wind MIDI"),
                                  endpoint("b", "Wind MIDI"), endpoint("B", "Wind MIDI")})});
  auto found = scan_ble_midi(*fake);
  ASSERT_TRUE(found);
  EXPECT_EQ(ids(*found), (std::vector<std::string>{"ble-midi::b", "ble-midi::B"}));
  EXPECT_TRUE(logs.has("BLE scan duplicate skipped id=a name=Wind MIDI"));
  EXPECT_TRUE(logs.has("BLE scan total raw candidates before dedup=4"));
}

// Two scans are scripted and consumed in order. The first shows that an unreadable pairing, or an
// unreadable paired flag, is logged as err and does not fail the scan. The second shows that an
// empty answer is a success with an empty list.
TEST_F(BleScanTest, LogsPairingAndCountsAndAcceptsAnEmptyResult) {
  BleEndpoint unreadable = endpoint("x", "Wind MIDI");
  unreadable.pairing = std::string("pairing unavailable");
  BleEndpoint partly = endpoint("y", "Wind MIDI");
  partly.pairing = BlePairing{std::nullopt, false};
  fake->script_ble_scans({answer({unreadable, partly}), answer({})});
  ASSERT_TRUE(scan_ble_midi(*fake));
  EXPECT_TRUE(logs.has("BLE scan [unpaired] selector=unpaired-le"));
  EXPECT_TRUE(logs.has("BLE scan [unpaired] raw_count=2"));
  EXPECT_TRUE(logs.has("BLE scan [unpaired] candidate id=x name=Wind MIDI pairing=err:pairing unavailable"));
  EXPECT_TRUE(logs.has("BLE scan [unpaired] candidate id=y name=Wind MIDI paired=err can_pair=false"));
  // Clearing the log ensures the counts checked next come from the second scan alone.
  logs.clear();
  auto empty = scan_ble_midi(*fake);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(logs.has("BLE scan [unpaired] raw_count=0"));
  EXPECT_TRUE(logs.has("BLE scan final accepted_count=0"));
}

// An unreadable id on one endpoint fails the whole scan with that text, even though the other
// endpoint was fine. A failed answer passes its own text through unchanged.
TEST_F(BleScanTest, FailsWithTheSystemText) {
  BleEndpoint broken = endpoint("z", "Wind MIDI");
  broken.id = fail("id unreadable");
  fake->script_ble_scans({answer({endpoint("a", "Wind MIDI"), broken}), fail("no adapter")});
  auto unreadable = scan_ble_midi(*fake);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), "id unreadable");
  auto failed = scan_ble_midi(*fake);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no adapter");
}

// Fixture in which init finds one USB device and leaves its polling thread held and never run. The
// first scripted scan finds one MIDI endpoint. Calling list() starts background scans as held
// bodies, and run_held executes them on the test thread.
class BackgroundScanTest : public MidiFixture {
 protected:
  testing_support::DebugLogging debug;
  void SetUp() override {
    list_native({native("usb-1", "USB Wind", {{"udev:ID_BUS", "usb"}})});
    fake->script_ble_scans({answer({endpoint("aa", "Wind MIDI")})});
    ASSERT_TRUE(input.init(app));
    // Taking the held polling thread here means every later take_held counts only scans started by
    // the test itself.
    ASSERT_EQ(fake->take_held().size(), 1u);  // the polling thread, never run here
  }
  std::vector<MidiDevice> list() {
    auto r = input.list_devices(app);
    EXPECT_TRUE(r) << r.error();
    // On a failed listing this returns an empty list, so the test can go on past the recorded
    // failure.
    return r ? *r : std::vector<MidiDevice>{};
  }
  void run_held() {
    // Runs each held body once on the test thread, in the order they were held. take_held empties
    // the hold, so no body runs twice.
    for (auto& body : fake->take_held()) body();
  }
  // A skip comes with every list asked within the cooldown: it is written at Debug only.
  bool skipped(std::string_view reason) {
    // level_of yields an optional level, so a missing line also fails this check. The line must be
    // present and written at Debug.
    return logs.level_of("BLE background scan skipped source=list-command-bg reason=" + std::string(reason)) ==
           log::Level::Debug;
  }
  // A copy of the runtime fields the background scan touches, used for comparison.
  struct ScanState {
    std::vector<MidiDevice> devices;
    std::vector<MidiDevice> ble_cache;
    std::uint64_t last_ble_scan_ms;
    bool scan_in_progress;
  };
  ScanState state() {
    // The copy is taken inside one with call, so all four fields come from the same moment under
    // the runtime's lock.
    return *input.runtime().with([](RuntimeState& s) {
      return ScanState{s.devices, s.ble_cache, s.last_ble_scan_ms, s.scan_in_progress};
    });
  }
};

// The cooldown is 15 000 ms from the scan's start. At 1 014 999 ms, which is 14 999 ms after 1 000
// 000, a list only serves the cache and skips the scan. At 1 015 000 ms a new scan is held. The
// first list answers before its scan runs, so it shows only usb-1.
TEST_F(BackgroundScanTest, StartsOnceThenSkipsWhileRunningAndDuringTheCooldown) {
  fake->set_wall_ms(1'000'000);
  EXPECT_EQ(ids(list()), (std::vector<std::string>{"usb-1"}));
  EXPECT_TRUE(state().scan_in_progress);
  EXPECT_EQ(state().last_ble_scan_ms, 1'000'000u);
  // A second list while the first scan is still held is skipped as already in progress, not as
  // cooldown.
  list();
  EXPECT_TRUE(skipped("already-in-progress"));
  run_held();
  EXPECT_FALSE(state().scan_in_progress);
  EXPECT_EQ(ids(state().ble_cache), (std::vector<std::string>{"ble-midi::aa"}));
  // device_count=2 is the native device plus the Bluetooth one. native_preserved_count=1 is the
  // USB device kept from the native list.
  EXPECT_TRUE(
      logs.has("BLE background scan done source=list-command-bg device_count=2 ble_count=1 native_preserved_count=1"));
  fake->set_wall_ms(1'014'999);
  // Once the scan has run, the cached Bluetooth device follows the native ones in the listing.
  EXPECT_EQ(ids(list()), (std::vector<std::string>{"usb-1", "ble-midi::aa"}));
  EXPECT_TRUE(skipped("cooldown"));
  EXPECT_TRUE(fake->take_held().empty());
  fake->set_wall_ms(1'015'000);
  list();
  EXPECT_EQ(fake->take_held().size(), 1u);
}

// Running the held scan sends exactly one devices-updated event, whose list has the Bluetooth
// device second. The fake records a single BLE enumeration.
TEST_F(BackgroundScanTest, TellsThePageWhenTheScanChangesTheList) {
  list();
  // Clearing the app's events keeps only what the background scan itself sends.
  app.clear();
  run_held();
  auto updates = app.events();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].event, "midi-input-devices-updated");
  EXPECT_EQ(updates[0].json()["devices"][1]["id"], "ble-midi::aa");
  EXPECT_EQ(fake->ble_scans(), 1);
}

// The cache is replaced, not merged. The second scan finds only bb, so aa leaves the device list.
// Moving 20 000 ms ahead steps past the cooldown.
TEST_F(BackgroundScanTest, ALaterScanDropsWhatItNoLongerFinds) {
  fake->script_ble_scans({answer({endpoint("aa", "Wind MIDI")}), answer({endpoint("bb", "Carry On")})});
  list();
  run_held();
  fake->set_wall_ms(fake->wall_ms() + 20'000);
  list();
  run_held();
  EXPECT_EQ(ids(state().devices), (std::vector<std::string>{"usb-1", "ble-midi::bb"}));
}

// A failed enumeration empties the cache and drops the Bluetooth device from the list. It also
// clears the in-progress mark, so 15 000 ms later, at the end of the cooldown, another scan body
// is held.
TEST_F(BackgroundScanTest, AFailedEnumerationEmptiesTheCacheAndTheNextScanCanRun) {
  fake->script_ble_scans({answer({endpoint("aa", "Wind MIDI")}), fail("org.bluez.Error.NotReady")});
  list();
  run_held();
  fake->set_wall_ms(fake->wall_ms() + 15'000);
  list();
  run_held();
  EXPECT_TRUE(
      logs.has("BLE background scan BLE enumeration failed source=list-command-bg err=org.bluez.Error.NotReady"));
  EXPECT_TRUE(state().ble_cache.empty());
  EXPECT_EQ(ids(state().devices), (std::vector<std::string>{"usb-1"}));
  EXPECT_FALSE(state().scan_in_progress);
  fake->set_wall_ms(fake->wall_ms() + 15'000);
  list();
  EXPECT_EQ(fake->take_held().size(), 1u);
}

// A scan every 15 s while the page lists the devices: one that finds what the last found, and the repeats of one
// failure (a machine without Bluetooth), are routine and go to Debug.
TEST_F(BackgroundScanTest, AScanThatChangesNothingIsWrittenAtDebug) {
  using L = log::Level;
  // The failure line is looked up at every step, to find its level or to show it is absent.
  const std::string no_adapter = "BLE background scan BLE enumeration failed source=list-command-bg err=no adapter";
  struct Step {
    const char* name;
    Result<BleScanAnswer> scan;
    L progress;
    std::optional<L> failure;
  };
  // Losing the adapter counts as a change, because the instrument leaves the list, so the first
  // failure logs progress at Info and the failure at Warn. Only the identical repeat drops both
  // lines to Debug.
  std::vector<Step> steps = {
      {"finds the instrument", answer({endpoint("aa", "Wind MIDI")}), L::Info, std::nullopt},
      {"finds it again", answer({endpoint("aa", "Wind MIDI")}), L::Debug, std::nullopt},
      {"fails: the instrument leaves the list", fail("no adapter"), L::Info, L::Warn},
      {"fails the same way", fail("no adapter"), L::Debug, L::Debug},
  };
  std::vector<Result<BleScanAnswer>> scans;
  // All four answers are scripted at once, and each step's scan takes the next one.
  for (const auto& step : steps) scans.push_back(step.scan);
  fake->script_ble_scans(scans);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    logs.clear();
    // Each step advances exactly the cooldown, 15 000 ms, so every list starts a scan.
    fake->set_wall_ms(fake->wall_ms() + 15'000);
    list();
    run_held();
    EXPECT_EQ(logs.level_of("BLE background scan begin source=list-command-bg"), step.progress);
    // For a step whose failure is nullopt, the failure line must be absent.
    EXPECT_EQ(logs.level_of(no_adapter), step.failure);
  }
}

// If the thread cannot be spawned, the in-progress mark is cleared and the error is logged. With
// spawns held again and 15 000 ms later, the next list holds one scan body.
TEST_F(BackgroundScanTest, AThreadThatCannotStartLeavesNoScanMarkedAsRunning) {
  fake->set_spawn(FakePlatform::SpawnMode::Fail, "no threads left");
  list();
  EXPECT_FALSE(state().scan_in_progress);
  EXPECT_TRUE(logs.has("BLE background scan thread failed to start source=list-command-bg err=no threads left"));
  fake->set_spawn(FakePlatform::SpawnMode::Hold);
  fake->set_wall_ms(fake->wall_ms() + 15'000);
  list();
  EXPECT_EQ(fake->take_held().size(), 1u);
}

// tv_midi_list_inputs starts the background scan just as the device list does. Its names follow
// the device list's order: native first, then the cached Bluetooth device.
TEST_F(BackgroundScanTest, TheNamesCommandStartsTheScanAndAnswersTheSameOrder) {
  auto rows = instrument_command_rows([this]() -> MidiInput& { return input; });
  auto call = [&](std::string_view name) -> Reply {
    for (const auto& row : rows) {
      if (row.name == name) return row.body(app, Args(name, nlohmann::json::object()));
    }
    return fail("no command");
  };
  ASSERT_TRUE(call("tv_midi_list_inputs"));
  EXPECT_EQ(fake->take_held().size(), 1u);
  (void)input.runtime().with([](RuntimeState& s) {
    s.scan_in_progress = false;
    s.ble_cache = {{"ble-midi::aa", "Wind MIDI", MidiTransport::Bluetooth, std::nullopt}};
  });
  auto names = call("tv_midi_list_inputs");
  ASSERT_TRUE(names);
  EXPECT_EQ(nlohmann::json::parse(names->text), nlohmann::json::parse(R"(["USB Wind","Wind MIDI"])"));
  EXPECT_TRUE(skipped("cooldown"));
}

TEST_F(BackgroundScanTest, APoisonedRuntimeStartsNoScan) {
  poison_runtime();
  EXPECT_FALSE(input.list_devices(app));
  // Nothing held shows that the failed listing started no scan thread.
  EXPECT_TRUE(fake->take_held().empty());
}

}  // namespace
}  // namespace tv::midi_input
