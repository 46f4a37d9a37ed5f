/*
 * Checks how MidiInput::refresh and apply_device_list turn scripted port lists into the device
 * list, the emitted events and the log lines. Each test scripts the fake platform's native and
 * legacy enumerations through the fixture, calls refresh or apply_device_list with a source word,
 * then reads the runtime's devices, the recorded app events and the captured MIDI log records.
 * Several tests build another MidiInput over a fresh or shared fake, so that what an input
 * remembers from earlier refreshes starts empty. Tests that need Debug records raise the log level
 * and set it back to Info before they end.
 */
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;
using T = MidiTransport;

// Adds two helpers to the shared fixture: the ids of the current device list, and a way to reach a
// connected USB device.
class Refresh : public MidiFixture {
 protected:
  // Reads ids through devices(), which copies the runtime's list under its lock, so the order is
  // the order the refresh stored.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& d : devices()) out.push_back(d.id);
    return out;
  }
  // Lists one native port whose udev:ID_BUS property is usb and connects to it, then clears events
  // and logs so the test sees only what comes after the connection.
  void connect_usb(const std::string& id, const std::string& name) {
    list_native({native(id, name, {{"udev:ID_BUS", "usb"}})});
    ASSERT_TRUE(input.connect_device(app, id).ok());
    app.clear();
    logs.clear();
  }
};

TEST_F(Refresh, OrdersNativeThenLegacyThenKnownBluetoothDevices) {
  list_native({native("seq:1", "YDS-120", {{"udev:ID_BUS", "usb"}}), native("seq:2", "Pad")});
  list_legacy({"YDS-120", "yds-120", "Pad", std::nullopt, "Carry-On MIDI"});
  (void)input.runtime().with([](RuntimeState& s) {
    // Seeds the runtime directly: ble_cache holds a cached BLE endpoint and devices holds an
    // earlier list, so the test can see which earlier entries the refresh carries over.
    s.ble_cache = {{"ble-midi::cached", "BLE Sax", T::Bluetooth, "ble-midi:unpaired-aep-name-heuristic"}};
    s.devices = {{"ble-midi::old", "Old BLE", T::Bluetooth, {}}, {"gone", "gone", T::Usb, {}}};
  });
  auto list = input.refresh(app, "poll");
  ASSERT_TRUE(list.ok());
  // Native ports come first, then legacy names, of which two are dropped by the merge
  // (merged_count=5 from 2 native plus 5 legacy) and the missing name becomes Unknown MIDI Input;
  // the cached and earlier BLE entries come last, while the earlier USB entry gone is not kept.
  EXPECT_EQ(ids(), (std::vector<std::string>{"seq:1", "seq:2", "YDS-120", "Unknown MIDI Input", "Carry-On MIDI",
                                             "ble-midi::cached", "ble-midi::old"}));
  // The transport_source tells which rule chose the transport: a udev property for the first
  // native port, a name heuristic for the legacy entries, one of which, Carry-On MIDI, is judged
  // Bluetooth.
  auto d = devices();
  EXPECT_EQ(d[0].transport_source, "property:udev:ID_BUS");
  EXPECT_EQ(d[2].transport_source, "legacy:heuristic:none");
  EXPECT_EQ(d[4].transport, T::Bluetooth);
  EXPECT_EQ(d[4].transport_source, "legacy:heuristic:id-name");
  EXPECT_TRUE(logs.has("Legacy MIDI enumeration count=5 attempt=1"));
  EXPECT_TRUE(logs.has("MIDI enumeration summary native_count=2 legacy_count=5 merged_count=5"));
  // device_count=7 is the five merged ports plus the two BLE entries carried over from the seeded
  // state.
  EXPECT_TRUE(logs.has("MIDI refresh done source=poll include_ble=false device_count=7"));
}

// Two empty legacy answers then one port: each empty try is followed by a 180 ms sleep, so three
// tries leave sleeps {180, 180}.
TEST_F(Refresh, LegacyEnumerationIsTriedThreeTimes180MsApart) {
  fake->script_legacy({{}, {}, {"Late Port"}});
  ASSERT_TRUE(input.refresh(app, "poll").ok());
  EXPECT_EQ(fake->sleeps(), (std::vector<std::uint32_t>{180, 180}));
  EXPECT_TRUE(logs.has("Legacy MIDI enumeration count=1 attempt=3"));
  EXPECT_EQ(ids(), std::vector<std::string>{"Late Port"});

  // A new fake and input, so the sleep and call counters start at zero; here the second try
  // answers, giving one sleep and two calls instead of three.
  auto fresh = testing_support::make_fake();
  MidiInput other(fresh);
  fresh->script_legacy({{}, {"Second"}});
  ASSERT_TRUE(other.refresh(app, "poll").ok());
  EXPECT_EQ(fresh->sleeps(), (std::vector<std::uint32_t>{180}));
  EXPECT_EQ(fresh->legacy_calls(), 2);
}

// With no legacy list scripted, every try answers empty, so all three tries are spent.
TEST_F(Refresh, NoLegacyPortsAfterThreeTriesGivesAnEmptyLegacyList) {
  ASSERT_TRUE(input.refresh(app, "startup").ok());
  EXPECT_EQ(fake->legacy_calls(), 3);
  EXPECT_TRUE(logs.has("Legacy MIDI enumeration count=0 attempt=3"));
}

// The page lists the devices every second or two while an instrument is connected and the polling thread refreshes
// every 3 s: refreshes that find what the last one found would otherwise fill the 40,000-byte log within minutes.
TEST_F(Refresh, ARefreshThatChangesNothingLogsOnlyAtDebug) {
  // Runs the same sequence for three source words, each with a new MidiInput over the shared fake,
  // so the first refresh of each has nothing to compare with and logs at Info.
  for (std::string_view source : {"poll", "list-command", "connect-command"}) {
    SCOPED_TRACE(source);
    MidiInput fresh(fake);
    list_native({native("seq:1", "Sax", {{"udev:ID_BUS", "usb"}})});
    ASSERT_TRUE(fresh.refresh(app, source).ok());
    EXPECT_TRUE(logs.has(fmt::format("MIDI refresh done source={} include_ble=false device_count=1", source)));
    logs.clear();
    // Three refreshes that find the same single port; with the maximum level at Info, none of
    // their records may be captured.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fresh.refresh(app, source).ok());
    for (const auto& r : logs.records()) ADD_FAILURE() << "at Info: " << r.message;

    // With Debug enabled, an unchanged refresh still writes its records, but every one of them at
    // Debug.
    log::set_max_level(log::Level::Debug);
    ASSERT_TRUE(fresh.refresh(app, source).ok());
    log::set_max_level(log::Level::Info);
    auto records = logs.records();
    ASSERT_FALSE(records.empty());
    for (const auto& r : records) EXPECT_EQ(r.level, log::Level::Debug) << r.message;
    EXPECT_TRUE(logs.has(fmt::format("MIDI refresh done source={} include_ble=false device_count=1", source)));

    logs.clear();
    // A second port changes the list, so the next refresh logs at Info again, native count
    // included.
    list_native({native("seq:1", "Sax", {{"udev:ID_BUS", "usb"}}), native("seq:2", "Pad")});
    ASSERT_TRUE(fresh.refresh(app, source).ok());
    for (const auto& r : logs.records()) EXPECT_EQ(r.level, log::Level::Info) << r.message;
    EXPECT_TRUE(logs.has("Native MIDI enumeration count=2"));
    EXPECT_TRUE(logs.has(fmt::format("MIDI refresh done source={} include_ble=false device_count=2", source)));
    logs.clear();
  }
  // The start of the run shows what the system offered, even when that is nothing.
  MidiInput first(testing_support::make_fake());
  ASSERT_TRUE(first.refresh(app, "startup").ok());
  EXPECT_TRUE(logs.has("Legacy MIDI enumeration count=0 attempt=3"));
  EXPECT_TRUE(logs.has("MIDI refresh done source=startup include_ble=false device_count=0"));
}

TEST_F(Refresh, NativeEnumerationFailureKeepsLegacyPorts) {
  // A failed native enumeration still lets the refresh succeed; its reason is logged and the
  // legacy port alone is listed.
  fake->script_native({fail("Sequencer unavailable (ALSA error -2)")});
  list_legacy({"USB MIDI Cable"});
  ASSERT_TRUE(input.refresh(app, "startup").ok());
  EXPECT_TRUE(
      logs.has("Native MIDI enumeration failed, listing legacy WinMM ports only: "
               "Sequencer unavailable (ALSA error -2)"));
  ASSERT_EQ(devices().size(), 1u);
  EXPECT_EQ(devices()[0].transport, T::Usb);
}

// Without a sequencer every 3 s poll fails the same way: one warning, then Debug until the reason changes or clears.
TEST_F(Refresh, ARepeatedEnumerationFailureIsWarnedOnce) {
  const std::string no_seq = "Sequencer unavailable (ALSA error -2)";
  const std::string busy = "Sequencer busy (ALSA error -16)";
  const Result<std::vector<NativePort>> ok_list = std::vector<NativePort>{native("seq:1", "Sax")};
  using L = log::Level;
  struct Case {
    const char* name;
    std::vector<Result<std::vector<NativePort>>> passes;
    std::vector<L> levels;  // of the failure line, one per failing pass
  };
  // Each case feeds three passes to a new input; levels lists only the failure lines. A changed
  // reason warns again, and a success in between clears what was remembered, so the third case's
  // two failures are both Warn.
  const Case cases[] = {
      {"same failure twice", {fail(no_seq), fail(no_seq), fail(no_seq)}, {L::Warn, L::Debug, L::Debug}},
      {"a different failure", {fail(no_seq), fail(no_seq), fail(busy)}, {L::Warn, L::Debug, L::Warn}},
      {"success then failure", {fail(no_seq), ok_list, fail(no_seq)}, {L::Warn, L::Warn}},
  };
  // Debug stays on for the whole loop so the repeated failures are captured and their level can be
  // checked.
  log::set_max_level(L::Debug);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto platform = testing_support::make_fake();
    MidiInput fresh(platform);
    logs.clear();
    for (const auto& pass : c.passes) {
      platform->script_native({pass});
      ASSERT_TRUE(fresh.refresh(app, "poll").ok());
    }
    std::vector<L> levels;
    for (const auto& r : logs.records()) {
      if (r.message.starts_with("Native MIDI enumeration failed")) levels.push_back(r.level);
    }
    EXPECT_EQ(levels, c.levels);
  }
  log::set_max_level(L::Info);
}

// Bytes 0xFF, a lone 0xC3 and 0x80 are not valid UTF-8; each is replaced by U+FFFD in the id and
// the names.
TEST_F(Refresh, InvalidUtf8NamesAreRepairedBeforeTheyAreListed) {
  list_native({native("seq:\xff", "Sax \xC3")});
  list_legacy({"Port \x80"});
  ASSERT_TRUE(input.refresh(app, "poll").ok());
  auto d = devices();
  EXPECT_EQ(d[0].id, "seq:\uFFFD");
  EXPECT_EQ(d[0].name, "Sax \uFFFD");
  EXPECT_EQ(d[1].name, "Port \uFFFD");
  // nlohmann::json throws on invalid UTF-8, so parsing the first event without a throw shows the
  // repaired names reached the payload.
  EXPECT_NO_THROW((void)app.events().at(0).json());
}

TEST_F(Refresh, ListEventOnlyWhenTheSignatureChanges) {
  list_native({native("a", "Sax")});
  ASSERT_TRUE(input.refresh(app, "poll").ok());
  EXPECT_EQ(app.names(), std::vector<std::string>{"midi-input-devices-updated"});
  EXPECT_EQ(app.events()[0].payload,
            R"({"devices":[{"id":"a","name":"Sax","transport":"unknown","transport_source":"heuristic:none"}]})");
  EXPECT_TRUE(logs.has("MIDI discovered: id=a name=Sax transport=unknown source=heuristic:none"));

  // Neither case changes the signature: an identical list, and a list where only an extra property
  // differs, so no event is emitted.
  const std::pair<const char*, std::vector<NativePort>> cases[] = {
      {"same list again", {native("a", "Sax")}},
      {"source differs only", {native("a", "Sax", {{"other", "x"}})}},
  };
  for (const auto& [name, ports] : cases) {
    SCOPED_TRACE(name);
    app.clear();
    list_native(ports);
    ASSERT_TRUE(input.refresh(app, "poll").ok());
    EXPECT_TRUE(app.events().empty());
  }
  // Each case changes the signature against the one before, since they run in order: a name
  // differing only in case, an added device, the same devices reordered, and an empty list.
  const std::pair<const char*, std::vector<NativePort>> changes[] = {
      {"name case", {native("a", "SAX")}},
      {"second device", {native("a", "SAX"), native("b", "Pad")}},
      {"order", {native("b", "Pad"), native("a", "SAX")}},
      {"empty", {}},
  };
  for (const auto& [name, ports] : changes) {
    SCOPED_TRACE(name);
    app.clear();
    list_native(ports);
    ASSERT_TRUE(input.refresh(app, "poll").ok());
    EXPECT_EQ(app.names(), std::vector<std::string>{"midi-input-devices-updated"});
  }
}

TEST_F(Refresh, UnpluggedDeviceForcesDisconnectWithItsLogLineAndEventOrder) {
  connect_usb("seq:20:0:YDS", "YDS \"120\"");
  EXPECT_EQ(fake->open_ports(), 1);
  list_native({});
  // The refresh lists no ports, so the connected port is closed (open_ports falls to 0) and the
  // events come as list update, status, then disconnected.
  ASSERT_TRUE(input.refresh(app, "poll").ok());
  // Id and name are written as Some("...") with inner quotes escaped; a missing value is written
  // None, as a later test shows.
  EXPECT_TRUE(logs.has(
      R"(MIDI device removed, forcing disconnect: id=Some("seq:20:0:YDS") name=Some("YDS \"120\"") via poll)"));
  EXPECT_EQ(fake->open_ports(), 0);
  EXPECT_EQ(app.names(),
            (std::vector<std::string>{"midi-input-devices-updated", "tv-midi-status", "midi-input-disconnected"}));
  // The status event still carries the removed device's id, name and usb transport, while
  // connection_status afterwards reports transport Unknown.
  EXPECT_EQ(app.events()[1].payload,
            R"({"status":"Disconnected","connected":false,"device_id":"seq:20:0:YDS","device_name":"YDS \"120\"",)"
            R"("transport":"usb","error":null})");
  auto status = input.connection_status(app);
  EXPECT_FALSE(status->connected);
  EXPECT_EQ(status->transport, T::Unknown);
}

// The connection stays while the list has its id, even under a new name, or its name ignoring case
// under another id.
TEST_F(Refresh, ConnectedDeviceStaysWhileItsIdOrNameIsListed) {
  connect_usb("seq:1", "Sax");
  const std::pair<const char*, NativePort> cases[] = {
      {"renamed, same id", native("seq:1", "Renamed")},
      {"new id, name in other case", native("seq:9", "SAX")},
  };
  for (const auto& [name, port] : cases) {
    SCOPED_TRACE(name);
    list_native({port});
    ASSERT_TRUE(input.refresh(app, "poll").ok());
    EXPECT_TRUE(input.connection_status(app)->connected);
    EXPECT_EQ(fake->open_ports(), 1);
  }
}

// A Bluetooth connection whose ble-midi:: id is missing from the applied list is added back as a
// pinned entry; a blank name is listed as BLE MIDI Device plus the lower-cased address after dev-.
// The prefix is matched case-sensitively, so BLE-MIDI:: is not pinned and the connection is
// dropped.
TEST_F(Refresh, ConnectedBluetoothDeviceIsPinnedNotDisconnected) {
  struct Case {
    const char* name;
    std::string id;
    std::optional<std::string> connected_name;
    bool pinned;
    std::string listed_name;
  } cases[] = {
      {"named", "ble-midi::dev-C0:E8:62:0A:11:3F", "My Sax", true, "My Sax"},
      {"blank name", "ble-midi::dev-C0:E8:62:0A:11:3F", "  ", true, "BLE MIDI Device c0:e8:62:0a:11:3f"},
      {"prefix in capitals", "BLE-MIDI::dev", "Other", false, ""},
  };
  ASSERT_TRUE(input.init(app).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)input.runtime().with([&](RuntimeState& s) {
      // Writes the connection fields directly under the runtime lock, so the case needs no BLE
      // connect.
      s.connection = MidiConnection{ConnectionKind::Ble, nullptr};
      s.connected_id = c.id;
      s.connected_name = c.connected_name;
      s.connected_transport = T::Bluetooth;
    });
    app.clear();
    list_native({native("seq:1", "Pad")});
    // The generation is taken from next_generation just before the call, so it is the newest and
    // the list is applied.
    ASSERT_TRUE(input.apply_device_list(app, {{"seq:1", "Pad", T::Usb, {}}}, "poll", input.next_generation()).ok());
    auto d = devices();
    if (c.pinned) {
      ASSERT_EQ(d.size(), 2u);
      EXPECT_EQ(d[1].name, c.listed_name);
      EXPECT_EQ(d[1].transport_source, "ble-midi:connected-runtime");
      EXPECT_TRUE(input.connection_status(app)->connected);
      EXPECT_TRUE(logs.has("BLE connected device pinned id=" + c.id + " name=" + c.listed_name + " via poll"));
      EXPECT_EQ(app.events().back().event, "midi-input-devices-updated");
      // The emitted list has no ble-midi text: the pinned entry is kept in the runtime list but
      // left out of the event.
      EXPECT_EQ(app.events().back().payload.find("ble-midi"), std::string::npos);
      // The pinned entry is offered again by the next refresh.
      ASSERT_TRUE(input.refresh(app, "poll").ok());
      EXPECT_EQ(devices().back().id, c.id);
    } else {
      EXPECT_EQ(d.size(), 1u);
      EXPECT_FALSE(input.connection_status(app)->connected);
      EXPECT_EQ(app.names().back(), "midi-input-disconnected");
    }
  }
}

// A legacy connection with no id or name recorded is still closed and logged with None for both,
// but no event is emitted.
TEST_F(Refresh, ConnectionWithoutIdOrNameClosesSilently) {
  (void)input.runtime().with([](RuntimeState& s) { s.connection = MidiConnection{ConnectionKind::Legacy, nullptr}; });
  ASSERT_TRUE(input.apply_device_list(app, {}, "poll", input.next_generation()).ok());
  EXPECT_TRUE(logs.has("MIDI device removed, forcing disconnect: id=None name=None via poll"));
  EXPECT_TRUE(app.events().empty());
  EXPECT_FALSE(input.connection_status(app)->connected);
}

// Generations order the lists: the one taken first is older, so applying it after the newer one is
// skipped with one log line, and the device and connection stay as the newer list left them.
TEST_F(Refresh, OlderListIsNeverAppliedOverANewerOne) {
  connect_usb("seq:1", "Sax");
  std::uint64_t older = input.next_generation();
  std::uint64_t newer = input.next_generation();
  std::vector<MidiDevice> with_sax = {{"seq:1", "Sax", T::Usb, {}}};
  ASSERT_TRUE(input.apply_device_list(app, with_sax, "watcher-added", newer).ok());
  ASSERT_TRUE(input.apply_device_list(app, {}, "poll", older).ok());
  EXPECT_EQ(devices().size(), 1u);
  EXPECT_TRUE(input.connection_status(app)->connected);
  EXPECT_EQ(logs.starting("MIDI device list apply skipped: stale refresh source=poll").size(), 1u);
  EXPECT_TRUE(logs.starting("MIDI device removed").empty());
}

// A lock poisoned by a throwing holder makes refresh return that error text and emit nothing.
TEST_F(Refresh, PoisonedLockIsTheRefreshError) {
  poison_runtime();
  auto r = input.refresh(app, "poll");
  EXPECT_EQ(r.error(), "MIDI runtime lock poisoned");
  EXPECT_TRUE(app.events().empty());
}

}  // namespace
}  // namespace tv::midi_input
