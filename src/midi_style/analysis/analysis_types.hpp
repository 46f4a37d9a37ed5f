#pragma once
// Records of the style analysis: a parsed MIDI file split into tracks, the note statistics of a track, the lead
// candidates and the instrument role of each track. Plain data; the JSON forms live with the style records.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::midi_style {

struct MidiAnalysisNote {
  std::uint64_t start_tick = 0;
  std::uint64_t dur_ticks = 0;  // at least 1 from extraction
  std::uint8_t pitch = 0;
  std::uint8_t velocity = 0;
  std::uint8_t channel = 0;
};

struct ProgramChangeEntry {
  std::uint64_t tick = 0;
  std::uint8_t program = 0;
  std::uint8_t channel = 0;
};

struct ControllerEntry {
  std::uint64_t tick = 0;
  std::uint8_t controller = 0;
  std::uint8_t value = 0;
  std::uint8_t channel = 0;
};

struct PitchBendEntry {
  std::uint64_t tick = 0;
  std::int16_t bend = 0;  // 14-bit value minus 8192
  std::uint8_t channel = 0;
};

struct ChannelPressureEntry {
  std::uint64_t tick = 0;
  std::uint8_t pressure = 0;
  std::uint8_t channel = 0;
};

struct KeyPressureEntry {
  std::uint64_t tick = 0;
  std::uint8_t pitch = 0;
  std::uint8_t pressure = 0;
  std::uint8_t channel = 0;
};

// The MIDI channels (0..15) that occur in a track's channel messages.
class ChannelSet {
 public:
  void add(std::uint8_t channel) { bits_ = static_cast<std::uint16_t>(bits_ | (1u << (channel & 15u))); }
  bool contains(std::uint8_t channel) const { return channel < 16 && ((bits_ >> channel) & 1u) != 0; }
  int size() const { return std::popcount(bits_); }
  bool empty() const { return bits_ == 0; }
  std::uint16_t bits() const { return bits_; }

 private:
  std::uint16_t bits_ = 0;
};

struct MidiAnalysisTrack {
  std::vector<MidiAnalysisNote> notes{};  // by start_tick, then pitch
  std::vector<std::uint8_t> programs{};
  std::vector<ProgramChangeEntry> program_changes{};
  std::vector<ControllerEntry> controllers{};
  std::vector<PitchBendEntry> pitch_bends{};
  std::vector<ChannelPressureEntry> channel_pressure{};
  std::vector<KeyPressureEntry> key_pressure{};
  std::optional<std::string> name{};
  std::optional<std::string> instrument_name{};
  ChannelSet channels{};
};

struct TempoEntry {
  std::uint64_t tick = 0;
  std::uint32_t us_per_quarter = 0;
};

struct TimeSignatureEntry {
  std::uint64_t tick = 0;
  std::uint8_t numerator = 0;
  std::uint8_t denominator_exp = 0;
};

struct MidiAnalysisFile {
  std::vector<MidiAnalysisTrack> tracks{};
  std::vector<TempoEntry> tempos{};
  std::vector<TimeSignatureEntry> time_signatures{};
  std::uint16_t ppq = 0;  // 0 when the header says so; readers then use 1
};

// Note statistics of one track, in the order of its written form.
struct MidiLeadStats {
  std::size_t note_count = 0;
  double avg_pitch = 0;
  std::int32_t pitch_min = 0;
  std::int32_t pitch_max = 0;
  double monophony_ratio = 0;
  double avg_note_beats = 0;
  double density_notes_per_bar = 0;
  std::size_t phrase_count = 0;
  double avg_phrase_notes = 0;
  double avg_phrase_len_beats = 0;
  double avg_phrase_gap_beats = 0;
  double short_ratio = 0;
  double long_ratio = 0;
  double strong_beat_scale_ratio = 0;
  double strong_beat_triad_ratio = 0;
  double phrase_end_tonic_or_triad_ratio = 0;
  double step_ratio = 0;
  double leap_ratio = 0;
  double contrary_resolution_after_leap_ratio = 0;
  double motif3_repeat_ratio = 0;
  double motif4_repeat_ratio = 0;
  double motif_variation_ratio = 0;
  std::array<double, 4> density_quartiles_notes_per_bar{};
  std::int32_t inferred_key_pc = 0;
  std::string inferred_mode = "major";
  std::array<double, 16> onset_hist16{};
  std::array<double, 16> dur_hist16{};
};

// One track weighed as the lead. `stats` is carried along but is not part of the written form.
struct MidiLeadCandidate {
  std::size_t track_index = 0;
  double score = 0;
  double confidence = 0;
  std::size_t note_count = 0;
  double monophony_ratio = 0;
  double avg_pitch = 0;
  double avg_dur_beats = 0;
  double density_notes_per_bar = 0;
  std::string name{};
  std::vector<std::string> reasons{};
  MidiLeadStats stats{};
};

// One candidate role while a track is being classified.
struct MidiRoleScore {
  std::string role{};
  double score = 0;
  std::vector<std::string> reasons{};
};

// The instrument role of one track.
struct MidiTrackRole {
  MidiLeadStats stats{};
  std::string name{};
  std::vector<std::string> reasons{};
  std::string role{};
  std::size_t track_index = 0;
  double score = 0;
  double confidence = 0;
  double activity_ratio = 0;
  std::optional<std::uint8_t> program{};
};

// The file's chosen lead as the role classification sees it; absent when the file has no lead.
struct ChosenLead {
  std::size_t track_index = 0;
  std::optional<MidiLeadStats> stats{};
  std::optional<double> confidence{};
  std::optional<double> score{};
};

}  // namespace tv::midi_style
