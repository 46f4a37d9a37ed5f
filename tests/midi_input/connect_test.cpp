/*
 * Tests of connecting, disconnecting and note delivery on the MIDI input, run against the fake
 * platform. The Connect fixture lists one native USB device and two legacy ports, one sharing the
 * native device's name. That setup exercises the native path, the fallback to the same-named
 * legacy port, and the legacy-only connect by name. Replies are checked as exact JSON. App events
 * and log lines show which path opened, what status the page was sent, and how notes are numbered
 * and timestamped. Latency profiles are checked at the end.
 */
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;
using T = MidiTransport;

class Connect : public MidiFixture {
 protected:
  void SetUp() override {
    // The native id mixes case so connects can show case-insensitive matching. The legacy list has
    // one port named like the native device, for the fallback, and one with no native counterpart.
    list_native({native("seq:20:0:YDS", "YDS-120", {{"udev:ID_BUS", "usb"}})});
    list_legacy({"YDS-120", "Legacy Port"});
  }
  // Parsed payloads of the note events only, in order, leaving out status and connection events.
  std::vector<nlohmann::json> note_events() {
    std::vector<nlohmann::json> out;
    for (const auto& e : app.events()) {
      if (e.event == "tv-midi-input") out.push_back(e.json());
    }
    return out;
  }
  // The raw payload text of the first note event, so key order and formatting can be checked. It
  // is empty when no note was sent.
  std::string first_note_payload() {
    for (const auto& e : app.events()) {
      if (e.event == "tv-midi-input") return e.payload;
    }
    return {};
  }
};

// The id is trimmed of spaces and tabs and matched ignoring ASCII case. The reply and the
// connected event carry the listed spelling. Before resolving, the connect refreshes the list
// without Bluetooth.
TEST_F(Connect, ResolvesIgnoringAsciiCaseAndAnswersTheListedDevice) {
  testing_support::DebugLogging debug;  // the connect's refresh finds the list unchanged: routine
  auto reply = input.connect_device(app, "  SEQ:20:0:yds \t");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(connect_reply_json(*reply),
            R"({"connected":true,"device_id":"seq:20:0:YDS","device_name":"YDS-120","ok":true,"transport":"usb"})");
  EXPECT_EQ(fake->opened().back().road, "native");
  EXPECT_EQ(app.names().back(), "midi-input-connected");
  EXPECT_EQ(app.events().back().json()["device_id"], "seq:20:0:YDS");
  EXPECT_TRUE(
      logs.has("MIDI connect requested: id=seq:20:0:YDS name=YDS-120 transport=usb "
               "source=property:udev:ID_BUS"));
  EXPECT_TRUE(logs.has("MIDI refresh begin source=connect-command include_ble=false"));
}

// A failed resolve puts the trimmed id in the error and sends a status event, then an error event
// with status Error. An all-blank id becomes an empty key. The earlier connection is dropped as
// well: the final status shows no device and no port is open.
TEST_F(Connect, UnknownIdIsAnErrorStatusAndLeavesNoConnection) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  app.clear();
  const std::pair<const char*, const char*> cases[] = {{"  nothing ", "nothing"}, {"  ", ""}};
  for (auto [given, key] : cases) {
    SCOPED_TRACE(given);
    auto reply = input.connect_device(app, given);
    EXPECT_EQ(reply.error(), std::string("MIDI input not found for device id: ") + key);
    auto events = app.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].event, "tv-midi-status");
    EXPECT_EQ(events.back().event, "midi-input-error");
    EXPECT_EQ(events.back().payload, std::string(R"({"status":"Error","connected":false,"device_id":")") + key +
                                         R"(","device_name":null,"transport":"unknown","error":"MIDI input not found )"
                                         R"(for device id: )" +
                                         key + R"("})");
    EXPECT_TRUE(logs.has(std::string("MIDI connect resolve failed in runtime/cache for id=") + key));
  }
  EXPECT_EQ(fake->open_ports(), 0);
  EXPECT_EQ(connection_status_reply_json(*input.connection_status(app)),
            R"({"connected":false,"device_id":null,"device_name":null,"status":"No device","transport":"unknown"})");
}

// When the native open fails, the legacy port with the device's name opens instead, and exactly
// one failure line is logged. Legacy notes ignore native ticks. Given 123 456 789 ticks, the event
// has no native field and its time is the wall clock, 42 000 ms.
TEST_F(Connect, NativeFailureFallsBackToTheLegacyPortOfTheSameName) {
  fake->set_native_open_error("port busy");
  auto reply = input.connect_device(app, "seq:20:0:YDS");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(fake->opened().back().road, "legacy");
  EXPECT_EQ(fake->opened().back().what, "YDS-120");
  EXPECT_EQ(logs.starting("WinRT MIDI connect failed for id=seq:20:0:YDS name=YDS-120").size(), 1u);
  fake->set_wall_ms(42'000);
  fake->inject({0x90, 60, 100}, 123'456'789);
  auto events = note_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].contains("native_timestamp_100ns"));
  EXPECT_EQ(events[0]["timestamp_ms"], 42'000);
}

// Each legacy failure kind has its own text after the MIDI connect failed prefix. The error event
// still carries the resolved device's name and transport.
TEST_F(Connect, LegacyOpenFailuresHaveTheirTextsAndErrorStatus) {
  fake->set_native_open_error("no");
  const std::pair<LegacyOpenFailure, const char*> cases[] = {
      {LegacyOpenFailure::InvalidPort, "invalid port"},
      {LegacyOpenFailure::Allocated, "could not create Windows MM MIDI input port (MMSYSERR_ALLOCATED)"},
      {LegacyOpenFailure::CreateFailed, "could not create Windows MM MIDI input port"},
      {LegacyOpenFailure::PrepareHeader, "could not initialize Windows MM MIDI input port (PrepareHeader)"},
      {LegacyOpenFailure::AddBuffer, "could not initialize Windows MM MIDI input port (AddBuffer)"},
      {LegacyOpenFailure::StartFailed, "could not start Windows MM MIDI input port"},
  };
  for (auto [failure, text] : cases) {
    SCOPED_TRACE(text);
    fake->set_legacy_open_failure(failure);
    app.clear();
    auto reply = input.connect_device(app, "seq:20:0:YDS");
    EXPECT_EQ(reply.error(), std::string("MIDI connect failed: ") + text);
    auto last = app.events().back();
    EXPECT_EQ(last.event, "midi-input-error");
    EXPECT_EQ(last.json()["device_name"], "YDS-120");
    EXPECT_EQ(last.json()["transport"], "usb");
  }
}

// With the native open failing and no legacy port named Other Name, the error names the device's
// name rather than its id.
TEST_F(Connect, NativeDeviceWithoutALegacyPortOfItsNameIsNotFound) {
  list_native({native("seq:1", "Other Name")});
  fake->set_native_open_error("no");
  EXPECT_EQ(input.connect_device(app, "seq:1").error(), "MIDI input not found: Other Name");
  EXPECT_EQ(app.names().back(), "midi-input-error");
}

// Only note on, note on at velocity 0 and note off become note events. Control change, clock, bare
// data, an empty message and a missing message are dropped without using up a number. The first
// note's time comes from 20 000 ticks of 100 ns, which is 2 ms, instead of the wall clock.
TEST_F(Connect, NotesCarryTheDeviceAndTakeSeqOnlyWhenTheyAreNotes) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  fake->set_wall_ms(5'000);
  const std::vector<std::uint8_t> messages[] = {
      {0xB0, 0x07, 0x64}, {0xF8}, {0x3C, 0x40}, {}, {0x90, 0x3C, 0x64}, {0x93, 0x3C, 0x00}, {0x83, 0x3C, 0x40}};
  for (const auto& m : messages) fake->inject(m, 20'000);
  fake->inject(RawMessage{std::nullopt, 20'000});
  auto events = note_events();
  ASSERT_EQ(events.size(), 3u);
  // The exact text pins the key order: seq, note, velocity, the two times, event type, then the
  // device fields.
  EXPECT_EQ(first_note_payload(),
            R"({"seq":1,"note":60,"velocity":100,"timestamp_ms":2,"native_timestamp_100ns":20000,)"
            R"("event_type":"note_on","device_id":"seq:20:0:YDS","device_name":"YDS-120","transport":"usb"})");
  EXPECT_EQ(events[1]["seq"], 2);
  EXPECT_EQ(events[1]["event_type"], "note_off");
  EXPECT_EQ(events[1]["velocity"], 0);
  EXPECT_EQ(events[2]["seq"], 3);
  EXPECT_EQ(events[2]["velocity"], 64);
  EXPECT_EQ((*input.last_event())->seq, 3u);

  // The numbers go on across a disconnect and a new connection; the last event survives the disconnect.
  ASSERT_TRUE(input.disconnect(app).ok());
  // Once disconnected, inject reports 0.
  EXPECT_EQ(fake->inject({0x90, 1, 1}), 0);
  EXPECT_EQ(nlohmann::json::parse(last_event_reply_json(*input.last_event()))["event"]["seq"], 3);
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  fake->inject({0x90, 1, 1});
  EXPECT_EQ(note_events().back()["seq"], 4);
}

// Native ticks of at least 10 000 (1 ms) are used and divided down: 10 000 gives 1 and 123 456 789
// gives 12 345. Smaller, negative or absent ticks fall back to the wall clock, 777 ms. The raw
// ticks are still reported whenever they are given.
TEST_F(Connect, NativeTimestampRule) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  fake->set_wall_ms(777);
  struct Case {
    std::optional<std::int64_t> ticks;
    std::uint64_t timestamp_ms;
  } cases[] = {{9'999, 777}, {10'000, 1}, {-20'000, 777}, {std::nullopt, 777}, {123'456'789, 12'345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks.value_or(0));
    app.clear();
    fake->inject({0x90, 60, 1}, c.ticks);
    auto e = note_events().at(0);
    EXPECT_EQ(e["timestamp_ms"], c.timestamp_ms);
    if (c.ticks) {
      EXPECT_EQ(e["native_timestamp_100ns"], *c.ticks);
    } else {
      EXPECT_FALSE(e.contains("native_timestamp_100ns"));
    }
  }
}

// An id with the ble-midi:: prefix, in any case, skips the refresh and matches the cached ABC
// ignoring case. The open then fails naming the part after the prefix. An uncached prefixed id
// refreshes and builds a provisional device, named from the lowercased address after dev-, which
// does not open.
TEST_F(Connect, BluetoothIdsSkipTheRefreshAndReachTheBluetoothRoad) {
  ASSERT_TRUE(input.init(app).ok());
  (void)input.runtime().with([](RuntimeState& s) {
    s.ble_cache = {{"ble-midi::ABC", "Cached", T::Bluetooth, "ble-midi:unpaired-aep-name-heuristic"}};
  });
  logs.clear();
  auto cached = input.connect_device(app, "  ble-midi::abc  ");
  EXPECT_TRUE(logs.has("BLE-MIDI connect path uses cached device list only id=ble-midi::abc"));
  EXPECT_TRUE(logs.starting("MIDI refresh begin").empty());
  EXPECT_TRUE(
      logs.has("MIDI connect requested: id=ble-midi::ABC name=Cached transport=bluetooth "
               "source=ble-midi:unpaired-aep-name-heuristic"));
  EXPECT_EQ(cached.error(), "Unable to open BLE MIDI device ABC");
  EXPECT_EQ(logs.starting("BLE-MIDI connect failed for id=ble-midi::ABC name=Cached err=").size(), 1u);

  logs.clear();
  auto provisional = input.connect_device(app, "BLE-MIDI::dev-C0:E8:62:0A:11:3F");
  EXPECT_EQ(logs.starting("MIDI refresh begin source=connect-command").size(), 1u);
  EXPECT_TRUE(
      logs.has("MIDI connect using provisional BLE device id=BLE-MIDI::dev-C0:E8:62:0A:11:3F "
               "name=BLE MIDI Device c0:e8:62:0a:11:3f source=ble-midi:direct-connect-fallback"));
  EXPECT_FALSE(provisional.ok());
  EXPECT_EQ(fake->open_ports(), 0);
}

// When an id is both in the refreshed list and in the Bluetooth cache, the listed device is the
// one connected.
TEST_F(Connect, ListEntryWinsOverACacheEntryWithTheSameId) {
  list_native({native("shared", "From List")});
  ASSERT_TRUE(input.init(app).ok());
  (void)input.runtime().with([](RuntimeState& s) { s.ble_cache = {{"shared", "From Cache", T::Bluetooth, {}}}; });
  auto reply = input.connect_device(app, "SHARED");
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply->device_name, "From List");
}

// The cases share one input and run in order. A listed name in any case connects through its
// native id. An unlisted name is trimmed and opened as a legacy port. A name with the Bluetooth
// prefix is rerouted to the device-id path, and that reroute is logged once. No failing case opens
// a port.
TEST_F(Connect, ByNameTable) {
  ASSERT_TRUE(input.init(app).ok());
  struct Case {
    const char* name;
    const char* input_name;
    std::optional<std::string> error;
    std::string road;
  } cases[] = {
      {"listed name in other case connects by id", "yds-120", std::nullopt, "native"},
      {"unlisted name opens the legacy port", " Legacy Port ", std::nullopt, "legacy"},
      {"blank", "   ", "Empty MIDI input name", ""},
      {"no port of that name", "Nowhere", "MIDI input not found: Nowhere", ""},
      {"bluetooth prefix rerouted", "BLE-MIDI::x", "Unable to open BLE MIDI device BLE-MIDI::x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened_before = fake->opened().size();
    auto reply = input.connect_by_name(app, c.input_name);
    if (c.error) {
      EXPECT_EQ(reply.error(), *c.error);
      EXPECT_EQ(fake->opened().size(), opened_before);
    } else {
      ASSERT_TRUE(reply.ok()) << reply.error();
      EXPECT_EQ(fake->opened().back().road, c.road);
    }
  }
  EXPECT_EQ(logs.starting("Legacy connect command rerouted to BLE/device-id path input_name=BLE-MIDI::x").size(), 1u);
}

// A by-name connect that finds no port keeps the existing connection and its one open port. A
// failed connect by device id, by contrast, drops the connection.
TEST_F(Connect, LegacyFallbackKeepsTheEarlierConnectionWhenNoPortMatches) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  auto reply = input.connect_by_name(app, "Nowhere");
  EXPECT_EQ(reply.error(), "MIDI input not found: Nowhere");
  auto status = input.connection_status(app);
  EXPECT_TRUE(status->connected);
  EXPECT_EQ(status->device_id, "seq:20:0:YDS");
  EXPECT_EQ(fake->open_ports(), 1);
}

// A legacy-only connection uses the port name as both its id and its name, with unknown transport.
TEST_F(Connect, LegacyConnectionStoresTheFallbackDevice) {
  auto reply = input.connect_by_name(app, "Legacy Port");
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(connect_reply_json(*reply), R"({"connected":true,"device_id":"Legacy Port","device_name":"Legacy Port",)"
                                        R"("ok":true,"transport":"unknown"})");
}

// Each disconnect sends a No device status and a disconnected event, even when nothing was
// connected. The first reply names the device just closed, and the second has nulls.
TEST_F(Connect, DisconnectReportsTheFormerDeviceThenNothing) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  app.clear();
  auto first = input.disconnect(app);
  EXPECT_EQ(connect_reply_json(*first), R"({"connected":false,"device_id":"seq:20:0:YDS","device_name":"YDS-120",)"
                                        R"("ok":true,"transport":"usb"})");
  EXPECT_EQ(fake->open_ports(), 0);
  auto second = input.disconnect(app);
  EXPECT_EQ(connect_reply_json(*second),
            R"({"connected":false,"device_id":null,"device_name":null,"ok":true,"transport":"unknown"})");
  EXPECT_EQ(app.names(), (std::vector<std::string>{"tv-midi-status", "midi-input-disconnected", "tv-midi-status",
                                                   "midi-input-disconnected"}));
  EXPECT_EQ(app.events()[0].json()["status"], "No device");
  EXPECT_EQ(app.events()[2].payload, R"({"status":"No device","connected":false,"device_id":null,)"
                                     R"("device_name":null,"transport":"unknown","error":null})");
}

// The second connect closes the first port, so only one port stays open and the status names the
// legacy port.
TEST_F(Connect, SecondConnectClosesTheFirstPort) {
  ASSERT_TRUE(input.connect_device(app, "seq:20:0:YDS").ok());
  ASSERT_TRUE(input.connect_by_name(app, "Legacy Port").ok());
  EXPECT_EQ(fake->open_ports(), 1);
  EXPECT_EQ(input.connection_status(app)->device_id, "Legacy Port");
}

// Offsets are clamped to -500..5000: -800 gives -500 and 9000 gives 5000. Overrides are trimmed
// and matched ignoring case, BLE-MIDI means bluetooth, and unknown or empty means none. The id is
// trimmed but matched to the list exactly, so a becomes a second profile with unknown transport. A
// ends with the last values set. A blank id is refused.
TEST_F(Connect, LatencyProfiles) {
  list_native({native("A", "Sax", {{"udev:ID_BUS", "usb"}})});
  // Listing first puts A in the runtime, which is where its profiles get the usb transport.
  ASSERT_TRUE(input.list_devices(app).ok());
  struct Case {
    const char* name;
    const char* id;
    std::int32_t offset;
    std::optional<std::string> override_text;
    const char* reply;
    const char* log;
  } cases[] = {
      {"listed usb, no override", " A ", 30, std::nullopt,
       R"({"ok":true,"profile":{"device_id":"A","transport":"usb","user_offset_ms":30}})",
       "id=A transport=usb override=unknown offset_ms=30"},
      {"clamped low, padded bluetooth", "A", -800, " Bluetooth ",
       R"({"ok":true,"profile":{"device_id":"A","transport":"usb","transport_override":"bluetooth",)"
       R"("user_offset_ms":-500}})",
       "id=A transport=usb override=bluetooth offset_ms=-500"},
      {"clamped high, capitals", "A", 9000, "BLE-MIDI",
       R"({"ok":true,"profile":{"device_id":"A","transport":"usb","transport_override":"bluetooth",)"
       R"("user_offset_ms":5000}})",
       "id=A transport=usb override=bluetooth offset_ms=5000"},
      {"usb capitals, other case id unlisted", "a", 5000, "USB",
       R"({"ok":true,"profile":{"device_id":"a","transport":"unknown","transport_override":"usb",)"
       R"("user_offset_ms":5000}})",
       "id=a transport=unknown override=usb offset_ms=5000"},
      {"word unknown gives no override", "A", -500, "unknown",
       R"({"ok":true,"profile":{"device_id":"A","transport":"usb","user_offset_ms":-500}})",
       "id=A transport=usb override=unknown offset_ms=-500"},
      {"empty override", "A", 0, "", R"({"ok":true,"profile":{"device_id":"A","transport":"usb","user_offset_ms":0}})",
       "id=A transport=usb override=unknown offset_ms=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = input.set_latency_profile(c.id, c.offset, c.override_text);
    ASSERT_TRUE(profile.ok());
    EXPECT_EQ(latency_profile_reply_json(*profile), c.reply);
    EXPECT_TRUE(logs.has(std::string("MIDI latency profile updated: ") + c.log));
  }
  auto stored = input.runtime().with([](RuntimeState& s) { return s.latency_profiles; });
  EXPECT_EQ(stored->size(), 2u);
  EXPECT_EQ(stored->at("A").user_offset_ms, 0);
  EXPECT_FALSE(stored->at("A").transport_override.has_value());
  EXPECT_EQ(input.set_latency_profile(" \t ", 1, "usb").error(), "Empty MIDI device id");
}

}  // namespace
}  // namespace tv::midi_input
