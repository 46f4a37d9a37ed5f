#pragma once
// Standard MIDI File reader: the header and the track chunks (formats 0, 1 and 2, metrical or SMPTE timing),
// optionally inside a RIFF RMID container, and a reader that decodes the events of one track chunk one at a time
// with running status resolved. Every read is bounds-checked; faults name the track and the byte offset, after
// "invalid midi: " (the bytes end early or their lengths run past the end) or "malformed midi: " (they break the
// format's rules).
#include "common/result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tv::midi_style::smf {

using Bytes = std::span<const std::uint8_t>;

struct Header {
  std::uint16_t format = 0;
  std::uint16_t track_count = 0;  // as announced
  std::uint16_t division = 0;     // raw: bit 15 set means SMPTE timecode
  bool timecode() const { return (division & 0x8000u) != 0; }
  std::uint16_t ticks_per_quarter() const { return timecode() ? 0 : division; }
};

struct TrackChunk {
  Bytes body;
  std::size_t offset = 0;  // of the body, in the bytes given to read_smf
};

struct Smf {
  Header header;
  std::vector<TrackChunk> tracks;  // in file order
};

// Finds the header and the announced number of track chunks; other chunk types are skipped.
Result<Smf> read_smf(Bytes bytes);

enum class Kind : std::uint8_t {
  NoteOff,
  NoteOn,
  KeyPressure,
  ControlChange,
  ProgramChange,
  ChannelPressure,
  PitchBend,
  Meta,
  SysEx,   // F0
  Escape,  // F7
};

struct Event {
  std::uint32_t delta = 0;
  Kind kind = Kind::Meta;
  std::uint8_t channel = 0;  // channel messages
  std::uint8_t data1 = 0;    // key, controller, program or pressure; meta type for Meta
  std::uint8_t data2 = 0;    // velocity, value or pressure
  std::uint16_t bend = 0;    // Pitch Bend: 14-bit value 0..16383
  Bytes data;                // Meta, SysEx and Escape payload
};

inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaInstrumentName = 0x04;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;

// Decodes one track chunk. next() answers Step::Event with the event filled, Step::End after the End of Track
// meta event or at the end of the chunk, and Step::Fault with fault() set.
class TrackReader {
 public:
  enum class Step { Event, End, Fault };

  TrackReader(const TrackChunk& chunk, std::size_t track_number);
  Step next(Event& out);
  const std::string& fault() const { return fault_; }

 private:
  Step fail(const char* what, bool malformed = false);
  bool read_varlen(std::uint32_t& out);
  Step read_channel_message(std::uint8_t status, Event& out);
  Step read_sized(Event& out);
  Step read_system(std::uint8_t status, Event& out);  // a meta or system-exclusive event; its status byte was read

  const std::uint8_t* begin_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  std::size_t base_offset_;
  std::size_t track_number_;
  std::uint8_t running_status_ = 0;
  bool done_ = false;
  std::string fault_;
};

// The per-event steps are defined here so that a caller's loop over a track inlines them; faults and sized events
// are rarer and stay out of line.
namespace detail {

struct ChannelKindRow {
  Kind kind;
  std::uint8_t data_bytes;
};

// Indexed by the high nibble of the status byte minus 8.
inline constexpr std::array<ChannelKindRow, 7> kChannelKinds{{
    {Kind::NoteOff, 2},
    {Kind::NoteOn, 2},
    {Kind::KeyPressure, 2},
    {Kind::ControlChange, 2},
    {Kind::ProgramChange, 1},
    {Kind::ChannelPressure, 1},
    {Kind::PitchBend, 2},
}};

inline constexpr int kMaxVarlenBytes = 4;

}  // namespace detail

inline bool TrackReader::read_varlen(std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < detail::kMaxVarlenBytes; ++i) {
    if (pos_ == end_) return false;
    std::uint8_t b = *pos_++;
    out = (out << 7) | (b & 0x7Fu);
    if ((b & 0x80u) == 0) return true;
  }
  return false;
}

inline TrackReader::Step TrackReader::read_channel_message(std::uint8_t status, Event& out) {
  const detail::ChannelKindRow& row = detail::kChannelKinds[(status >> 4) - 8];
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

inline TrackReader::Step TrackReader::next(Event& out) {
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
  return read_system(status, out);
}

}  // namespace tv::midi_style::smf
