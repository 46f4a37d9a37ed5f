#pragma once
// Standard MIDI File reader: the header and the track chunks (formats 0, 1 and 2, metrical or SMPTE timing),
// optionally inside a RIFF RMID container, and a reader that decodes the events of one track chunk one at a time
// with running status resolved. Every read is bounds-checked; faults name the track and the byte offset.
#include "common/result.hpp"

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
  Step fail(const char* what);
  bool read_varlen(std::uint32_t& out);
  Step read_channel_message(std::uint8_t status, Event& out);
  Step read_sized(Event& out);

  const std::uint8_t* begin_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  std::size_t base_offset_;
  std::size_t track_number_;
  std::uint8_t running_status_ = 0;
  bool done_ = false;
  std::string fault_;
};

}  // namespace tv::midi_style::smf
