// Fuzz target: the Bluetooth LE MIDI packet decoder, checked against what it promises of every note it returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "midi_input/ble_packet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto notes = tv::midi_input::parse_ble_midi_packet(std::span<const std::uint8_t>(data, size));
  // Every note needs a timestamp, a status and two data bytes after the header.
  if (size < 4 ? !notes.empty() : notes.size() > (size - 1) / 3) std::abort();
  for (const auto& n : notes) {
    if (n.note > 127 || n.velocity > 127) std::abort();
    if (n.event_type == "note_on" && n.velocity == 0) std::abort();
    if (n.event_type != "note_on" && n.event_type != "note_off") std::abort();
  }
  return 0;
}
