#include "midi_style/analysis/smf_reader.hpp"

#include <array>
#include <cstdio>

namespace tv::midi_style::smf {
namespace {

constexpr int kMaxVarlenBytes = 4;

struct ChannelKindRow {
  Kind kind;
  std::uint8_t data_bytes;
};

// Indexed by the high nibble of the status byte minus 8.
constexpr std::array<ChannelKindRow, 7> kChannelKinds{{
    {Kind::NoteOff, 2},
    {Kind::NoteOn, 2},
    {Kind::KeyPressure, 2},
    {Kind::ControlChange, 2},
    {Kind::ProgramChange, 1},
    {Kind::ChannelPressure, 1},
    {Kind::PitchBend, 2},
}};

}  // namespace

TrackReader::TrackReader(const TrackChunk& chunk, std::size_t track_number)
    : begin_(chunk.body.data()),
      pos_(chunk.body.data()),
      end_(chunk.body.data() + chunk.body.size()),
      base_offset_(chunk.offset),
      track_number_(track_number) {}

TrackReader::Step TrackReader::fail(const char* what, bool malformed) {
  std::array<char, 200> text{};
  std::snprintf(text.data(), text.size(), "%s midi: track %zu at byte %zu: %s", malformed ? "malformed" : "invalid",
                track_number_, base_offset_ + static_cast<std::size_t>(pos_ - begin_), what);
  fault_ = text.data();
  done_ = true;
  return Step::Fault;
}

bool TrackReader::read_varlen(std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < kMaxVarlenBytes; ++i) {
    if (pos_ == end_) return false;
    std::uint8_t b = *pos_++;
    out = (out << 7) | (b & 0x7Fu);
    if ((b & 0x80u) == 0) return true;
  }
  return false;
}

TrackReader::Step TrackReader::read_channel_message(std::uint8_t status, Event& out) {
  const ChannelKindRow& row = kChannelKinds[(status >> 4) - 8];
  if (end_ - pos_ < row.data_bytes) return fail("channel message runs past the end of the chunk");
  out.kind = row.kind;
  out.channel = status & 0x0Fu;
  out.data1 = pos_[0];
  out.data2 = row.data_bytes == 2 ? pos_[1] : 0;
  if ((out.data1 | out.data2) & 0x80u) return fail("data byte above 127 in a channel message", true);
  pos_ += row.data_bytes;
  out.bend = static_cast<std::uint16_t>(out.data1 | (out.data2 << 7));
  out.data = {};
  return Step::Event;
}

TrackReader::Step TrackReader::read_sized(Event& out) {
  std::uint32_t length = 0;
  if (!read_varlen(length)) return fail("bad or truncated length of a meta or system-exclusive event");
  if (length > static_cast<std::size_t>(end_ - pos_)) return fail("event length runs past the end of the chunk");
  out.data = Bytes(pos_, length);
  pos_ += length;
  return Step::Event;
}

TrackReader::Step TrackReader::next(Event& out) {
  if (done_ || pos_ == end_) {
    done_ = true;
    return fault_.empty() ? Step::End : Step::Fault;
  }
  if (!read_varlen(out.delta)) return fail("bad or truncated delta time");
  if (pos_ == end_) return fail("delta time without an event");
  std::uint8_t status = *pos_;
  if (status < 0x80) {
    if (running_status_ == 0) return fail("data byte without running status", true);
    return read_channel_message(running_status_, out);
  }
  ++pos_;
  if (status < 0xF0) {
    running_status_ = status;
    return read_channel_message(status, out);
  }
  out.channel = 0;
  out.data2 = 0;
  out.bend = 0;
  if (status == 0xFF) {
    if (pos_ == end_) return fail("meta event without a type");
    out.kind = Kind::Meta;
    out.data1 = *pos_++;
    Step step = read_sized(out);
    if (step == Step::Event && out.data1 == kMetaEndOfTrack) done_ = true;
    return step;
  }
  if (status == 0xF0 || status == 0xF7) {
    out.kind = status == 0xF0 ? Kind::SysEx : Kind::Escape;
    return read_sized(out);
  }
  --pos_;
  return fail("unexpected system status byte", true);
}

}  // namespace tv::midi_style::smf
