/*
 * Table-driven test of parse_ble_midi_packet. Each case pairs the raw bytes of one BLE-MIDI value
 * with the notes expected from it, and a single test walks the whole table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi_input/ble_packet.hpp"

namespace tv::midi_input {
namespace {

// One row of the table: a label printed when the row fails, the packet bytes, and the notes in the
// order the parser is expected to return them.
struct PacketCase {
  std::string what;
  std::vector<std::uint8_t> bytes;
  std::vector<BleNote> notes;
};

// This is the note most rows expect. Bytes 0x3C and 0x64 after a 0x9n status come out as note 60
// at velocity 100, whatever the channel.
const BleNote kOn60{"note_on", 60, 100};

const PacketCase kPackets[] = {
    {"empty value", {}, {}},
    {"header only", {0x80}, {}},
    {"note on", {0x80, 0x80, 0x90, 0x3C, 0x64}, {kOn60}},
    {"note on with velocity 0 is a note off", {0x80, 0x80, 0x90, 0x3C, 0x00}, {{"note_off", 60, 0}}},
    {"note off keeps its release velocity", {0x80, 0x80, 0x80, 0x3C, 0x40}, {{"note_off", 60, 64}}},
    {"any channel", {0x80, 0x80, 0x93, 0x3C, 0x64}, {kOn60}},
    {"running status after a timestamp",
     {0x80, 0x80, 0x90, 0x3C, 0x64, 0x81, 0x3E, 0x50},
     {kOn60, {"note_on", 62, 80}}},
    {"data without a timestamp is skipped", {0x80, 0x80, 0x90, 0x3C, 0x64, 0x3E, 0x50}, {kOn60}},
    {"missing timestamp byte", {0x80, 0x90, 0x3C, 0x64}, {}},
    {"real-time bytes before the status", {0x80, 0x80, 0xF8, 0xFE, 0x90, 0x3C, 0x64}, {kOn60}},
    {"system exclusive ends the packet", {0x80, 0x80, 0x90, 0x3C, 0x64, 0x80, 0xF0, 0x90, 0x3E, 0x50}, {kOn60}},
    {"control change is dropped", {0x80, 0x80, 0xB0, 0x07, 0x64, 0x80, 0x90, 0x3C, 0x64}, {kOn60}},
    {"running program change takes one data byte", {0x80, 0x80, 0xC0, 0x05, 0x80, 0x3C, 0x64}, {}},
    {"system common clears running status", {0x80, 0x80, 0xF1, 0x10, 0x80, 0x3C, 0x64}, {}},
    {"message cut off by the end", {0x80, 0x80, 0x90, 0x3C}, {}},
    {"status byte as data is consumed, decoding goes on",
     {0x80, 0x80, 0x90, 0x3C, 0xA5, 0x80, 0x90, 0x3E, 0x50},
     {{"note_on", 62, 80}}},
    {"timestamp of any high value", {0x80, 0xFB, 0x90, 0x3C, 0x64}, {kOn60}},
    {"real-time bytes up to the end", {0x80, 0x80, 0xF8, 0xF8}, {}},
};

// EXPECT rather than ASSERT lets every row run, so one failing case does not hide the others. Each
// mismatch is tagged with its row's label.
TEST(BlePacket, DecodesEachCase) {
  for (const auto& c : kPackets) {
    EXPECT_EQ(parse_ble_midi_packet(c.bytes), c.notes) << c.what;
  }
}

}  // namespace
}  // namespace tv::midi_input
