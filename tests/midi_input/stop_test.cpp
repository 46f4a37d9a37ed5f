// The end of the program: the instrument input's threads end before what they use (the application handle, the
// input itself) goes, also when the program ends at once after a list command, while its background scan still
// waits for the system. Under the sanitizers a thread that outlives stop() shows as a use after free.
#include <chrono>
#include <memory>

#include "support.hpp"

namespace tv::midi_input {
namespace {

using namespace testing_support;

BleScanAnswer one_instrument() {
  BleEndpoint e;
  e.id = std::string("e8-2a-44");
  e.name = "Wind MIDI";
  e.pairing = BlePairing{false, true};
  return {"unpaired-le", {e}};
}

TEST(MidiInputStop, EndsEveryThreadBeforeTheApplicationGoes) {
  struct Case {
    const char* name;
    bool scan_held;  // the scan still waits for the system when the program ends
  };
  const Case cases[] = {{"scan waiting", true}, {"scan running freely", false}};
  for (const auto& c : cases) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      auto fake = make_fake();
      fake->set_spawn(FakePlatform::SpawnMode::Run);
      fake->stop_sleeping_after(2);  // the polling thread makes a pass or two
      fake->script_native({std::vector<NativePort>{native("usb-1", "Reed USB")}});
      fake->script_ble_scans({one_instrument()});
      if (c.scan_held) fake->hold_ble_scans();
      auto app = std::make_unique<RecordingApp>();
      auto input = std::make_unique<MidiInput>(fake);
      ASSERT_TRUE(input->list_devices(*app));
      ASSERT_TRUE(input->stop(std::chrono::minutes(1)));
      input.reset();
      app.reset();
      // A scan thread that outlived stop() would go on now and reach the freed input and application.
      fake->release_ble_scans();
    }
  }
}

}  // namespace
}  // namespace tv::midi_input
