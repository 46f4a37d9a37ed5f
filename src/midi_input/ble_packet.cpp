/*
 * Walks a notification byte by byte, keeping a running status for channel messages, and emits only
 * note-on and note-off events; any byte sequence it cannot follow ends the walk.
 */
#include "midi_input/ble_packet.hpp"

#include <optional>

namespace tv::midi_input {
namespace {

constexpr std::uint8_t kNoStatus = 0;

// Data bytes that follow a status; none = the status ends the packet's decoding.
struct DataCount {
  std::uint8_t first;
  std::uint8_t last;
  std::optional<std::size_t> count;
};
// A status outside every row, or a row with no count, stops decoding.
constexpr DataCount kDataCounts[] = {
    {0x80, 0xBF, 2}, {0xC0, 0xDF, 1}, {0xE0, 0xEF, 2}, {0xF0, 0xF0, std::nullopt},
    {0xF1, 0xF1, 1}, {0xF2, 0xF2, 2}, {0xF3, 0xF3, 1}, {0xF4, 0xF7, std::nullopt},
};

std::optional<std::size_t> data_count(std::uint8_t status) {
  for (const auto& row : kDataCounts) {
    if (status >= row.first && status <= row.last) return row.count;
  }
  return std::nullopt;
}

std::optional<BleNote> note_of(std::uint8_t status, std::uint8_t d1, std::uint8_t d2) {
  if (status >= 0x80 && status <= 0x8F) return BleNote{"note_off", d1, d2};
  // A note-on with velocity 0 counts as a note-off.
  if (status >= 0x90 && status <= 0x9F) return d2 == 0 ? BleNote{"note_off", d1, 0} : BleNote{"note_on", d1, d2};
  return std::nullopt;
}

}  // namespace

std::vector<BleNote> parse_ble_midi_packet(std::span<const std::uint8_t> packet) {
  std::vector<BleNote> out;
  const std::size_t n = packet.size();
  if (n < 2) return out;
  // Decoding starts after the header byte at index 0.
  std::size_t p = 1;
  std::uint8_t running = kNoStatus;
  // Traced with hex bytes 80 80 90 3C 64 81 3C 00: after the header, timestamp 80 and status 90
  // with data 3C 64 give note_on 60 at velocity 100. Timestamp 81 then reuses 90 as running
  // status, and 3C 00 gives note_off 60.
  while (p < n) {
    if (packet[p++] < 0x80) continue;        // not a timestamp byte
    while (p < n && packet[p] >= 0xF8) ++p;  // real-time bytes
    if (p >= n) break;
    std::uint8_t s = packet[p];
    std::uint8_t status = running;
    if (s >= 0x80) {
      // Only channel statuses below 0xF0 become the running status; a system status clears it.
      running = s < 0xF0 ? s : kNoStatus;
      status = s;
      ++p;
    } else if (running == kNoStatus) {
      continue;  // the data byte is read again as a would-be timestamp
    }
    auto k = data_count(status);
    // A status with no count, or a message cut short by the packet's end, stops decoding.
    if (!k || p + *k > n) break;
    std::uint8_t d1 = packet[p];
    std::uint8_t d2 = *k == 2 ? packet[p + 1] : 0;
    p += *k;
    // A message with a data byte that has its top bit set is dropped, but decoding continues.
    if ((d1 & 0x80) || (d2 & 0x80)) continue;
    if (auto note = note_of(status, d1, d2)) out.push_back(*note);
  }
  return out;
}

}  // namespace tv::midi_input
