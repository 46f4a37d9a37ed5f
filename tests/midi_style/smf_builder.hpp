/*
 * Builds Standard MIDI File bytes in memory for tests. TrackBuilder appends delta-timed events to
 * its own byte vector through chained calls. SmfBuilder owns the tracks plus an ordered list of
 * parts, so foreign chunks can sit between track chunks. bytes() writes the header and then every
 * part, adding End of Track to any track that neither called end nor no_end.
 */
#pragma once
// Writes Standard MIDI File bytes for tests: header, track chunks, channel messages with or without running
// status, meta and system-exclusive events, unknown chunks and the RIFF RMID wrapper.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tv::test {

using ByteVec = std::vector<std::uint8_t>;

// Writes a variable-length quantity: seven bits per byte, most significant group first, with the
// high bit set on every byte but the last. For example, 480 gives 0x83 0x60. Five groups cover 32
// bits.
inline void put_varlen(ByteVec& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

// Writes the low `bytes` bytes of value, most significant first.
inline void put_be(ByteVec& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Events accumulate in bytes in call order. ended records whether End of Track was written or
// deliberately left out.
class TrackBuilder {
 public:
  // Channel messages; the status byte is written each time.
  TrackBuilder& on(std::uint32_t delta, int ch, int key, int vel = 100) { return msg(delta, 0x90 | ch, {key, vel}); }
  TrackBuilder& off(std::uint32_t delta, int ch, int key, int vel = 64) { return msg(delta, 0x80 | ch, {key, vel}); }
  TrackBuilder& cc(std::uint32_t delta, int ch, int controller, int value) {
    return msg(delta, 0xB0 | ch, {controller, value});
  }
  TrackBuilder& program(std::uint32_t delta, int ch, int program) { return msg(delta, 0xC0 | ch, {program}); }
  TrackBuilder& channel_pressure(std::uint32_t delta, int ch, int value) { return msg(delta, 0xD0 | ch, {value}); }
  TrackBuilder& key_pressure(std::uint32_t delta, int ch, int key, int value) {
    return msg(delta, 0xA0 | ch, {key, value});
  }
  TrackBuilder& bend(std::uint32_t delta, int ch, int value14) {
    // Splits a 14-bit value into the low 7 bits, then the high 7 bits; 8192 gives 0x00 0x40.
    return msg(delta, 0xE0 | ch, {value14 & 0x7F, (value14 >> 7) & 0x7F});
  }
  // Data bytes only: the previous status byte runs on.
  TrackBuilder& running(std::uint32_t delta, std::vector<int> data) { return msg(delta, -1, std::move(data)); }

  // Writes the delta, 0xFF, the type, the data length as a variable-length quantity, and then the
  // data.
  TrackBuilder& meta(std::uint32_t delta, int type, const ByteVec& data) {
    put_varlen(bytes, delta);
    bytes.push_back(0xFF);
    bytes.push_back(static_cast<std::uint8_t>(type));
    put_varlen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  TrackBuilder& name(std::uint32_t delta, const std::string& text) {
    return meta(delta, 0x03, {text.begin(), text.end()});
  }
  TrackBuilder& instrument(std::uint32_t delta, const std::string& text) {
    return meta(delta, 0x04, {text.begin(), text.end()});
  }
  TrackBuilder& tempo(std::uint32_t delta, std::uint32_t us) {
    // Microseconds per quarter note as three big-endian bytes; 500000 is 120 beats per minute.
    return meta(delta, 0x51, {std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)});
  }
  TrackBuilder& time_signature(std::uint32_t delta, int num, int den_exp) {
    // The denominator is given as a power of two. The last two bytes are fixed at 24 MIDI clocks
    // per click and 8 thirty-second notes per quarter.
    return meta(delta, 0x58, {std::uint8_t(num), std::uint8_t(den_exp), 24, 8});
  }
  // status defaults to 0xF0. Any other byte, such as 0xF7 for an escape, is written unchecked
  // before the length.
  TrackBuilder& sysex(std::uint32_t delta, const ByteVec& data, int status = 0xF0) {
    put_varlen(bytes, delta);
    bytes.push_back(static_cast<std::uint8_t>(status));
    put_varlen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  TrackBuilder& end(std::uint32_t delta = 0) {
    // Marking the track ended stops track_body from appending a second End of Track.
    ended = true;
    return meta(delta, 0x2F, {});
  }
  // Appends the bytes unchanged, for hand-made or malformed events.
  TrackBuilder& raw(const ByteVec& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // Leaves the End of Track event out.
  TrackBuilder& no_end() {
    ended = true;
    return *this;
  }

  ByteVec bytes;
  bool ended = false;

 private:
  // A status of -1 writes no status byte, which is how running() relies on running status. Data
  // values are cut to their low byte.
  TrackBuilder& msg(std::uint32_t delta, int status, std::vector<int> data) {
    put_varlen(bytes, delta);
    if (status >= 0) bytes.push_back(static_cast<std::uint8_t>(status));
    for (int d : data) bytes.push_back(static_cast<std::uint8_t>(d));
    return *this;
  }
};

class SmfBuilder {
 public:
  explicit SmfBuilder(int format = 1, int division = 480) : format_(format), division_(division) {}

  // The part records the new track's index. A deque keeps earlier returned references valid as
  // more tracks are added.
  TrackBuilder& track() {
    parts_.push_back({"MTrk", {}, tracks_.size()});
    return tracks_.emplace_back();
  }
  // A chunk of another type, written between the tracks at this place.
  SmfBuilder& chunk(const std::string& id, const ByteVec& body) {
    // SIZE_MAX in track marks a part that carries its own body instead of a track index.
    parts_.push_back({id, body, SIZE_MAX});
    return *this;
  }
  // Overrides the header's track count, for example to announce more or fewer tracks than are
  // written.
  SmfBuilder& announce_tracks(int count) {
    announced_ = count;
    return *this;
  }

  ByteVec bytes() const {
    ByteVec out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    put_be(out, static_cast<std::uint32_t>(format_), 2);
    // A negative announced_ means the real track count; foreign chunks never count as tracks.
    put_be(out, static_cast<std::uint32_t>(announced_ >= 0 ? announced_ : static_cast<int>(tracks_.size())), 2);
    put_be(out, static_cast<std::uint32_t>(division_), 2);
    for (const Part& p : parts_) {
      // Track bodies are built at call time, so bytes() reflects every event added so far.
      ByteVec body = p.track == SIZE_MAX ? p.body : track_body(tracks_[p.track]);
      out.insert(out.end(), p.id.begin(), p.id.end());
      put_be(out, static_cast<std::uint32_t>(body.size()), 4);
      out.insert(out.end(), body.begin(), body.end());
    }
    return out;
  }

  // The bytes inside a RIFF RMID container.
  static ByteVec riff(const ByteVec& smf) {
    ByteVec out{'R', 'I', 'F', 'F'};
    // The RIFF size covers "RMID", the 8-byte data chunk header, the SMF bytes, and one pad byte
    // when their count is odd. For example, 25 bytes give 4 + 8 + 25 + 1 = 38.
    put_le(out, static_cast<std::uint32_t>(4 + 8 + smf.size() + (smf.size() & 1)));
    out.insert(out.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    put_le(out, static_cast<std::uint32_t>(smf.size()));
    out.insert(out.end(), smf.begin(), smf.end());
    if (smf.size() & 1) out.push_back(0);
    return out;
  }

 private:
  struct Part {
    std::string id;
    ByteVec body;
    std::size_t track;
  };
  static ByteVec track_body(const TrackBuilder& t) {
    ByteVec body = t.bytes;
    // Appends End of Track with delta 0 for a track that neither called end nor no_end.
    if (!t.ended) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
  }
  static void put_le(ByteVec& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  int format_;
  int division_;
  int announced_ = -1;
  // A deque rather than a vector, so the references that track() hands out stay valid.
  std::deque<TrackBuilder> tracks_;
  std::vector<Part> parts_;
};

}  // namespace tv::test
