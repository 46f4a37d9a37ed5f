/*
 * Turns Standard MIDI File bytes into analysed tracks. `smf::read_smf` splits the bytes into
 * chunks, and `walk_track` reads each chunk with `smf::TrackReader`. A `TrackWalker` adds up the
 * delta times into an absolute tick and pairs note-ons with note-offs through per-(channel, key)
 * stacks in `OpenNotes`. Those stacks are thread-local and shared across tracks and files, so
 * `close_all` must empty them at the end of every track, including one that fails. Meta events
 * fill track names and the file's tempo and time-signature lists. After all tracks are read,
 * multi-channel tracks are split and the file-level lists are ordered by tick.
 */
#include "midi_style/analysis/track_extract.hpp"

#include "common/text.hpp"
#include "midi_style/analysis/smf_reader.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/analysis/track_split.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace tv::midi_style {
namespace {

// Ticks per quarter used when the header's division is a timecode instead of a tick count.
constexpr std::uint16_t kTimecodeTicks = 480;
// Pitch bend is a 14-bit value whose centre is 8192; subtracting it gives -8192..8191.
constexpr int kPitchBendCentre = 8192;

struct OpenNote {
  std::uint64_t start;
  std::uint8_t velocity;
};

// Stacks of open notes per (channel, key), reused from track to track and from file to file.
class OpenNotes {
 public:
  std::vector<OpenNote>& at(std::uint8_t channel, std::uint8_t key) {
    // Example: channel 2, key 60 gives index 316. Channel must be below 16 and key below 128.
    std::size_t i = std::size_t{channel} * 128 + key;
    // The first touch is recorded so `close_all` visits only stacks that were used.
    if (!marked_[i]) {
      marked_[i] = true;
      touched_.push_back(static_cast<std::uint16_t>(i));
    }
    return stacks_[i];
  }
  // Closes every note still open at `end`, stack by stack in the order the notes were opened.
  void close_all(std::uint64_t end, std::vector<MidiAnalysisNote>& notes) {
    // Sorting the indices emits the leftover notes by channel, then key.
    std::sort(touched_.begin(), touched_.end());
    for (std::uint16_t i : touched_) {
      for (const OpenNote& n : stacks_[i]) {
        // A note still open at `end` lasts at least one tick.
        std::uint64_t dur = std::max<std::uint64_t>(end - n.start, 1);
        notes.push_back(
            {n.start, dur, static_cast<std::uint8_t>(i & 127), n.velocity, static_cast<std::uint8_t>(i >> 7)});
      }
      stacks_[i].clear();
      marked_[i] = false;
    }
    touched_.clear();
  }

 private:
  std::array<std::vector<OpenNote>, 16 * 128> stacks_;
  std::array<bool, 16 * 128> marked_{};
  std::vector<std::uint16_t> touched_;
};

// One set of stacks per thread: they keep their capacity between files.
OpenNotes& open_notes() {
  // The 2048 stacks are allocated once per thread on the heap.
  thread_local auto notes = std::make_unique<OpenNotes>();
  return *notes;
}

void set_name(std::optional<std::string>& slot, smf::Bytes data) {
  // A name that is not valid UTF-8 leaves the slot as it was; a later valid name replaces an
  // earlier one.
  if (!text::is_valid_utf8(data)) return;
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  slot = std::string(text::trim_white_space(text));
}

class TrackWalker {
 public:
  TrackWalker(MidiAnalysisFile& file, OpenNotes& open) : file_(file), open_(open) {}

  void event(const smf::Event& e, MidiAnalysisTrack& t) {
    if (e.kind == smf::Kind::Meta) return meta(e, t);
    // System-exclusive and escape events are ignored and do not add to the channel set.
    if (e.kind == smf::Kind::SysEx || e.kind == smf::Kind::Escape) return;
    t.channels.add(e.channel);
    switch (e.kind) {
      case smf::Kind::NoteOn:
        // A note-on with velocity 0 is handled as a note-off.
        if (e.data2 > 0) return open_.at(e.channel, e.data1).push_back({tick_, e.data2});
        return close(e.channel, e.data1, t);
      case smf::Kind::NoteOff: return close(e.channel, e.data1, t);
      case smf::Kind::KeyPressure: return t.key_pressure.push_back({tick_, e.data1, e.data2, e.channel});
      case smf::Kind::ControlChange: return t.controllers.push_back({tick_, e.data1, e.data2, e.channel});
      case smf::Kind::ProgramChange:
        t.programs.push_back(e.data1);
        return t.program_changes.push_back({tick_, e.data1, e.channel});
      case smf::Kind::ChannelPressure: return t.channel_pressure.push_back({tick_, e.data1, e.channel});
      case smf::Kind::PitchBend:
        return t.pitch_bends.push_back({tick_, static_cast<std::int16_t>(int{e.bend} - kPitchBendCentre), e.channel});
      default: return;
    }
  }

  void advance(std::uint32_t delta) { tick_ += delta; }
  std::uint64_t tick() const { return tick_; }

 private:
  void close(std::uint8_t channel, std::uint8_t key, MidiAnalysisTrack& t) {
    std::vector<OpenNote>& stack = open_.at(channel, key);
    // A note-off without a matching note-on is ignored. Stacks close in last-in order, so a
    // repeated key closes its newest note first.
    if (stack.empty()) return;
    OpenNote n = stack.back();
    stack.pop_back();
    // A note that opens and closes on the same tick is dropped.
    if (tick_ > n.start) t.notes.push_back({n.start, tick_ - n.start, key, n.velocity, channel});
  }

  void meta(const smf::Event& e, MidiAnalysisTrack& t) {
    const smf::Bytes& d = e.data;
    switch (e.data1) {
      case smf::kMetaTrackName: return set_name(t.name, d);
      case smf::kMetaInstrumentName: return set_name(t.instrument_name, d);
      case smf::kMetaTempo:
        // 24-bit big-endian microseconds per quarter note. Example: bytes 07 A1 20 give 500000.
        // Ticks are this track's absolute ticks.
        if (d.size() >= 3) file_.tempos.push_back({tick_, (std::uint32_t{d[0]} << 16) | (d[1] << 8) | d[2]});
        return;
      case smf::kMetaTimeSignature:
        // Stores the numerator byte and the denominator's power-of-two exponent byte.
        if (d.size() >= 2) file_.time_signatures.push_back({tick_, d[0], d[1]});
        return;
      default: return;
    }
  }

  MidiAnalysisFile& file_;
  OpenNotes& open_;
  std::uint64_t tick_ = 0;
};

Result<MidiAnalysisTrack> walk_track(const smf::TrackChunk& chunk, std::size_t number, MidiAnalysisFile& file,
                                     OpenNotes& open) {
  MidiAnalysisTrack track;
  thread_local std::vector<MidiAnalysisNote> scratch;  // keeps its capacity from track to track
  scratch.clear();
  // The notes vector takes over the thread's scratch buffer, with its grown capacity.
  std::swap(track.notes, scratch);
  TrackWalker walker(file, open);
  smf::TrackReader reader(chunk, number);
  smf::Event e;
  for (;;) {
    smf::TrackReader::Step step = reader.next(e);
    if (step == smf::TrackReader::Step::End) break;
    if (step == smf::TrackReader::Step::Fault) {
      // On a fault the stacks are still emptied, so the next track or file starts clean, and the
      // buffer goes back to scratch.
      open.close_all(0, track.notes);
      std::swap(track.notes, scratch);
      return fail(reader.fault());
    }
    walker.advance(e.delta);
    walker.event(e, track);
  }
  // Notes still open when the track ends are closed at the track's last tick.
  open.close_all(walker.tick(), track.notes);
  sort_spans_by_start(track.notes);
  // The result gets an exact-size copy, and the large buffer returns to scratch for the next
  // track.
  std::vector<MidiAnalysisNote> exact(track.notes.begin(), track.notes.end());
  std::swap(track.notes, exact);
  std::swap(exact, scratch);
  return track;
}

}  // namespace

Result<MidiAnalysisFile> extract_midi_tracks(std::span<const std::uint8_t> bytes) {
  auto smf = smf::read_smf(bytes);
  if (!smf) return fail("MIDI parse error: " + smf.error());
  MidiAnalysisFile file;
  file.ppq = smf->header.timecode() ? kTimecodeTicks : smf->header.ticks_per_quarter();
  OpenNotes& open = open_notes();
  file.tracks.reserve(smf->tracks.size());
  for (std::size_t i = 0; i < smf->tracks.size(); ++i) {
    // Track numbers in fault messages start at 1.
    auto track = walk_track(smf->tracks[i], i + 1, file, open);
    if (!track) return fail("MIDI parse error: " + track.error());
    file.tracks.push_back(std::move(*track));
  }
  split_multi_channel_tracks(file.tracks, smf->header.format);
  // Stable sorts keep entries on equal ticks in track order.
  sort_by_tick(file.tempos);
  sort_by_tick(file.time_signatures);
  return file;
}

std::string track_label_text(const MidiAnalysisTrack& track) {
  std::string text;
  if (track.name) text += *track.name + " ";
  if (track.instrument_name) text += *track.instrument_name + " ";
  // Example: name "Bass" and instrument "Fender" give "bass fender ".
  return text::ascii_lower(text);
}

std::optional<std::uint8_t> track_program(const MidiAnalysisTrack& track) {
  if (!track.program_changes.empty()) {
    const ProgramChangeEntry* latest = &track.program_changes.front();
    for (const ProgramChangeEntry& pc : track.program_changes) {
      // `>=` lets the later of two entries on the same tick win.
      if (pc.tick >= latest->tick) latest = &pc;
    }
    return latest->program;
  }
  if (!track.programs.empty()) return track.programs.front();
  return std::nullopt;
}

std::string track_display_name(const std::string& label, std::size_t track_index) {
  if (!text::is_blank(label)) return label;
  // Index 0 gives "Track 1".
  return "Track " + std::to_string(track_index + 1);
}

}  // namespace tv::midi_style
