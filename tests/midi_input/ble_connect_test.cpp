// Connecting a Bluetooth LE MIDI instrument through the fake: opening, the GATT search, the subscription, the
// stored link and the notifications that become note events.
#include "midi_input/ble_gatt.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using namespace testing_support;

// The expected logs show the third field as handle= and the fourth as props=, with UUIDs printed
// in upper case.
const GattAttribute kBattery{"svc0", "0000180f-0000-1000-8000-00805f9b34fb", 8, std::nullopt};
const GattAttribute kService{"svc1", "03b80e5a-ede8-4b33-a751-6ce34ec4c700", 12, std::nullopt};
const GattAttribute kCharacteristic{"chr1", "7772e5db-3868-4112-a1a9-f2669d106bf3", 14, 26};
// The id is the raw device id with the "ble-midi::" prefix. The open log shows the raw part alone.
const std::string kId = "ble-midi::BluetoothLE#BluetoothLE00:1a:7d:da:71:13-e8:2a:44:10:0b:5c";
const std::string kRaw = "BluetoothLE#BluetoothLE00:1a:7d:da:71:13-e8:2a:44:10:0b:5c";

// Builds the fake's script for a device that opens by id, offers the battery service before the
// MIDI service, finds the MIDI service with the filtered query and accepts the subscription. Tests
// change single fields to reach each failure.
FakePlatform::BleScript wind(std::string raw = kRaw) {
  return {.raw_id = std::move(raw),
          .address = 0xe82a44100b5cULL,
          .opens_by_id = true,
          .name = "Wind MIDI",
          .services = {kBattery, kService},
          .characteristics = {kCharacteristic},
          .filtered_finds = true,
          .query_error = std::nullopt,
          .subscribe = GattStatus::Success};
}

class BleConnectTest : public MidiFixture {
 protected:
  Result<ConnectionFacts> connect(const std::string& id = kId) { return input.connect_device(app, id); }
  std::vector<nlohmann::json> statuses() {
    std::vector<nlohmann::json> out;
    for (const auto& e : app.events()) {
      if (e.event == "tv-midi-status") out.push_back(e.json());
    }
    return out;
  }
  // Collects the note events that the recorder got, in the order they were sent.
  std::vector<nlohmann::json> notes() {
    std::vector<nlohmann::json> out;
    for (const auto& e : app.events()) {
      if (e.event == "tv-midi-input") out.push_back(e.json());
    }
    return out;
  }
  // Counts the entries of the list that carry this id, so that a device listed twice shows up as
  // 2.
  std::size_t count_id(const std::vector<MidiDevice>& list, const std::string& id) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [&](const auto& d) { return d.id == id; }));
  }
};

TEST_F(BleConnectTest, ConnectsThroughTheMidiCharacteristicAndKeepsTheDeviceListed) {
  fake->add_ble_device(wind());
  auto reply = connect();
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(reply->connected);
  EXPECT_EQ(reply->device_id, kId);
  EXPECT_EQ(fake->ble_handlers(), 1);
  auto s = statuses();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["status"], "Connected");
  EXPECT_TRUE(logs.has("BLE-MIDI open resolved via=id raw_device_id=" + kRaw));
  EXPECT_TRUE(logs.has("BLE-MIDI connect characteristic-selected id=" + kId +
                       " name=BLE MIDI Device e8:2a:44:10:0b:5c uuid=7772E5DB-3868-4112-A1A9-F2669D106BF3 handle=14 "
                       "props=GattCharacteristicProperties(26)"));
  auto status = input.connection_status(app);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->connected);
  EXPECT_EQ(status->transport, MidiTransport::Bluetooth);
}

TEST_F(BleConnectTest, RepeatedConnectsListTheIdOnce) {
  fake->add_ble_device(wind());
  ASSERT_TRUE(connect());
  ASSERT_TRUE(connect());
  // Takes the device list and the BLE cache together under the runtime's lock, so that both come
  // from one moment.
  auto state = *input.runtime().with([](RuntimeState& s) { return std::make_pair(s.devices, s.ble_cache); });
  EXPECT_EQ(count_id(state.first, kId), 1u);
  EXPECT_EQ(count_id(state.second, kId), 1u);
  EXPECT_EQ(state.first.front().transport_source, "ble-midi:connected-runtime");
  // A second connect to the same id leaves one notification handler, not two.
  EXPECT_EQ(fake->ble_handlers(), 1);
}

TEST_F(BleConnectTest, FindsTheServiceOnlyInTheFullQuery) {
  auto script = wind();
  script.filtered_finds = false;
  fake->add_ble_device(script);
  ASSERT_TRUE(connect());
  // Without filtered finds, the full query logs both services in the script's order, the battery
  // service (handle 8) first. Only the MIDI service is then selected.
  auto candidates = logs.starting("BLE-MIDI connect service candidate");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_NE(candidates[0].find("uuid=0000180F-0000-1000-8000-00805F9B34FB handle=8"), std::string::npos);
  EXPECT_EQ(logs.starting("BLE-MIDI connect services(all)").size(), 1u);
  EXPECT_EQ(logs.starting("BLE-MIDI connect service-selected").size(), 1u);
}

TEST_F(BleConnectTest, FailuresAnswerTheirTextAndKeepNoConnection) {
  struct Case {
    std::string what;
    std::function<void(FakePlatform::BleScript&)> change;
    std::string id;
    std::string error;
    bool status_error;
  };
  // Only the failures that come after the device is opened, namely no service, no characteristic
  // and a refused notify, send an Error status. A blank id, an unknown id and failing bus calls
  // answer only with their text.
  const std::vector<Case> cases = {
      {"blank raw id", [](auto&) {}, "ble-midi::   ", "Empty BLE MIDI device id", false},
      {"unknown id without an address", [](auto&) {}, "ble-midi::nowhere", "Unable to open BLE MIDI device nowhere",
       false},
      {"no MIDI service", [](auto& d) { d.services = {kBattery}; }, kId,
       "BLE-MIDI service not found for BLE MIDI Device e8:2a:44:10:0b:5c (filtered_count=0)", true},
      {"no MIDI characteristic", [](auto& d) { d.characteristics = {}; }, kId,
       "BLE-MIDI characteristic not found for BLE MIDI Device e8:2a:44:10:0b:5c (filtered_count=0)", true},
      {"notify refused", [](auto& d) { d.subscribe = GattStatus::AccessDenied; }, kId,
       "BLE-MIDI notify subscription failed for BLE MIDI Device e8:2a:44:10:0b:5c (GattCommunicationStatus(3))", true},
      {"subscription call fails", [](auto& d) { d.subscribe = fail("org.bluez.Error.Failed"); }, kId,
       "org.bluez.Error.Failed", false},
      {"query fails", [](auto& d) { d.query_error = "org.bluez.Error.NotConnected"; }, kId,
       "org.bluez.Error.NotConnected", false},
  };
  for (const auto& c : cases) {
    // Each case uses its own fake and MidiInput, so that no handler or status carries over between
    // cases or from the fixture.
    auto local = make_fake();
    MidiInput fresh{local};
    RecordingApp recorder;
    auto script = wind();
    c.change(script);
    local->add_ble_device(script);
    auto reply = fresh.connect_device(recorder, c.id);
    ASSERT_FALSE(reply) << c.what;
    EXPECT_EQ(reply.error(), c.error) << c.what;
    std::vector<nlohmann::json> errors;
    for (const auto& e : recorder.events()) {
      if (e.event == "tv-midi-status") errors.push_back(e.json());
    }
    ASSERT_EQ(errors.size(), c.status_error ? 1u : 0u) << c.what;
    if (c.status_error) {
      EXPECT_EQ(errors[0]["status"], "Error");
      EXPECT_EQ(errors[0]["error"], c.error);
      EXPECT_EQ(errors[0]["connected"], false);
    }
    EXPECT_EQ(local->ble_handlers(), 0) << c.what;
    auto status = fresh.connection_status(recorder);
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->connected) << c.what;
    EXPECT_EQ(status->transport, MidiTransport::Unknown) << c.what;
  }
}

TEST_F(BleConnectTest, OpensByTheAddressWhenTheIdFails) {
  auto script = wind("BLEMIDI-e8:2a:44:10:0b:5c");
  script.opens_by_id = false;
  fake->add_ble_device(script);
  ASSERT_TRUE(connect("BLE-MIDI::BLEMIDI-E8:2A:44:10:0B:5C"));
  // The id open is tried first with the id as given. The fallback then opens by the address taken
  // from the id's trailing hex digits, passed as the number 0xe82a44100b5c and logged in
  // lower-case hex.
  EXPECT_EQ(fake->ble_opens(), (std::vector<std::string>{"id:BLE-MIDI::BLEMIDI-E8:2A:44:10:0B:5C",
                                                         "address:" + std::to_string(0xe82a44100b5cULL)}));
  EXPECT_TRUE(logs.has(
      "BLE-MIDI open resolved via=address raw_device_id=BLE-MIDI::BLEMIDI-E8:2A:44:10:0B:5C address=e82a44100b5c"));
}

TEST_F(BleConnectTest, NotificationsBecomeNumberedNoteEvents) {
  fake->add_ble_device(wind());
  ASSERT_TRUE(connect());
  fake->set_wall_ms(1'700'000'123'456);
  // A one-byte packet is parsed into no events, yet it is still logged.
  EXPECT_EQ(fake->inject_ble({0x80}), 1);
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(logs.has("BLE-MIDI packet received id=" + kId +
                       " name=BLE MIDI Device e8:2a:44:10:0b:5c raw_len=1 "
                       "parsed_events=0"));
  // One packet gives three events: note 60, note 62, then a note-off. The native stamp counts 100
  // ns units, so 133,000,000,000,000,000 / 10,000 gives 13,300,000,000,000 ms for all three.
  fake->inject_ble({0x80, 0x80, 0x90, 60, 100, 0x81, 62, 90, 0x82, 0x80, 60, 0}, 133'000'000'000'000'000);
  fake->inject_ble({0x80, 0x80, 0x90, 64, 100}, 5000);
  fake->inject_ble({0x80, 0x80, 0x90, 65, 100});
  auto n = notes();
  ASSERT_EQ(n.size(), 5u);
  for (std::size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i]["seq"], i + 1);
  EXPECT_EQ(n[0]["note"], 60);
  EXPECT_EQ(n[1]["note"], 62);
  EXPECT_EQ(n[2]["event_type"], "note_off");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(n[i]["timestamp_ms"], 13'300'000'000'000u);
    EXPECT_EQ(n[i]["native_timestamp_100ns"], 133'000'000'000'000'000);
    EXPECT_EQ(n[i]["transport"], "bluetooth");
    EXPECT_EQ(n[i]["device_id"], kId);
  }
  // A native stamp of 5000 is not turned into the event's time. The event takes the fake wall
  // clock set earlier, while the native stamp is still reported.
  EXPECT_EQ(n[3]["timestamp_ms"], 1'700'000'123'456u);
  EXPECT_EQ(n[3]["native_timestamp_100ns"], 5000);
  // A packet injected without a native stamp gives an event with no native_timestamp_100ns field.
  EXPECT_FALSE(n[4].contains("native_timestamp_100ns"));
}

TEST_F(BleConnectTest, DisconnectRemovesTheHandler) {
  fake->add_ble_device(wind());
  ASSERT_TRUE(connect());
  ASSERT_TRUE(input.disconnect(app));
  EXPECT_EQ(fake->ble_handlers(), 0);
  // After disconnect no handler is left, so an injected packet reaches nothing and yields no
  // notes.
  EXPECT_EQ(fake->inject_ble({0x80, 0x80, 0x90, 60, 100}), 0);
  EXPECT_TRUE(notes().empty());
}

TEST_F(BleConnectTest, NoBackgroundScanWhileConnected) {
  fake->add_ble_device(wind());
  ASSERT_TRUE(connect());
  (void)fake->take_held();  // the polling thread
  // Moves the fake clock a minute ahead, with debug logging on. The list command then logs why it
  // skipped the background scan, and no new work is held by the fake.
  fake->set_wall_ms(fake->wall_ms() + 60'000);
  testing_support::DebugLogging debug;
  ASSERT_TRUE(input.list_devices(app));
  EXPECT_TRUE(logs.has("BLE background scan skipped source=list-command-bg reason=ble-connected"));
  EXPECT_TRUE(fake->take_held().empty());
}

}  // namespace
}  // namespace tv::midi_input
