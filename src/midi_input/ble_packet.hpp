#pragma once
// Unpacking one Bluetooth LE MIDI notification: a header byte, then messages each announced by a timestamp byte.
// Only note messages come out; nothing carries over from one packet to the next.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tv::midi_input {

struct BleNote {
  std::string_view event_type;  // "note_on" or "note_off"
  std::uint8_t note = 0;
  std::uint8_t velocity = 0;
  bool operator==(const BleNote&) const = default;
};

// Never fails: a malformed packet yields fewer notes, or none.
std::vector<BleNote> parse_ble_midi_packet(std::span<const std::uint8_t> packet);

}  // namespace tv::midi_input
