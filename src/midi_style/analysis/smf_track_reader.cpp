/*
 * Reads the sized events of one track chunk (meta, system-exclusive and escape) and records
 * faults. A cursor `pos_` moves from `begin_` toward `end_`. `fail` stores a message that gives
 * the absolute byte position and sets `done_`, so the reader reports nothing after a fault. A meta
 * end-of-track event also sets `done_`.
 */
#include "midi_style/analysis/smf_reader.hpp"

#include <array>
#include <cstdio>

namespace tv::midi_style::smf {

TrackReader::TrackReader(const TrackChunk& chunk, std::size_t track_number)
    : begin_(chunk.body.data()),
      pos_(chunk.body.data()),
      end_(chunk.body.data() + chunk.body.size()),
      base_offset_(chunk.offset),
      track_number_(track_number) {}

// The byte position is the chunk's offset plus the bytes consumed so far. For example, chunk
// offset 100 with `pos_` five bytes past `begin_` reports "byte 105". Calls that pass one argument
// use the declared default for `malformed`.
TrackReader::Step TrackReader::fail(const char* what, bool malformed) {
  std::array<char, 200> text{};
  std::snprintf(text.data(), text.size(), "%s midi: track %zu at byte %zu: %s", malformed ? "malformed" : "invalid",
                track_number_, base_offset_ + static_cast<std::size_t>(pos_ - begin_), what);
  fault_ = text.data();
  done_ = true;
  return Step::Fault;
}

TrackReader::Step TrackReader::read_sized(Event& out) {
  std::uint32_t length = 0;
  if (!read_varlen(length)) return fail("bad or truncated length of a meta or system-exclusive event");
  // The length is checked against the bytes left in the chunk, so `out.data` never reaches past
  // `end_`.
  if (length > static_cast<std::size_t>(end_ - pos_)) return fail("event length runs past the end of the chunk");
  out.data = Bytes(pos_, length);
  pos_ += length;
  return Step::Event;
}

TrackReader::Step TrackReader::read_system(std::uint8_t status, Event& out) {
  out.channel = 0;
  out.data2 = 0;
  out.bend = 0;
  // The status byte has already been consumed, so `pos_` points at the first byte after it.
  if (status == 0xFF) {
    if (pos_ == end_) return fail("meta event without a type");
    out.kind = Kind::Meta;
    out.data1 = *pos_++;
    Step step = read_sized(out);
    // End of track stops the reader after this event, even when bytes remain in the chunk.
    if (step == Step::Event && out.data1 == kMetaEndOfTrack) done_ = true;
    return step;
  }
  if (status == 0xF0 || status == 0xF7) {
    out.kind = status == 0xF0 ? Kind::SysEx : Kind::Escape;
    return read_sized(out);
  }
  // Steps back onto the status byte so the reported position names it.
  --pos_;
  return fail("unexpected system status byte", true);
}

}  // namespace tv::midi_style::smf
