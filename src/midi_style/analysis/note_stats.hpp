#pragma once
// Note statistics of one track on a fixed 4/4 grid from tick 0: register, polyphony, lengths, density, phrases,
// rhythm histograms, key and mode, strong-beat harmony, steps and leaps, motif repetition.
#include "midi_style/analysis/analysis_types.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tv::midi_style {

// None when the track has no notes. A ppq of 0 is measured as 1.
std::optional<MidiLeadStats> note_sequence_stats(const MidiAnalysisTrack& track, std::uint16_t ppq);

// The statistics of each track of a file, in track order: computed once per file and shared by the lead scoring,
// the bass and chords picks and the role classification.
using TrackStats = std::vector<std::optional<MidiLeadStats>>;
TrackStats all_track_stats(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);

// One motif token per note: the interval from the previous note (clamped to -12..12, 0 for the first) and the
// duration class 0..3 (s, m, l, x).
struct MotifToken {
  std::int8_t interval = 0;
  std::uint8_t duration_class = 0;
};

// What motif_repeat_stats counts over the windows of w tokens. A pattern pairs the window's intervals with its
// duration classes; a duration pattern (or an interval pattern) is varied when it occurs with two or more partners.
struct MotifCounts {
  std::size_t windows = 0;
  std::size_t distinct_patterns = 0;
  std::size_t class_patterns = 0, varied_class_patterns = 0;
  std::size_t interval_patterns = 0, varied_interval_patterns = 0;
};

// w from 1 to 4; any other w counts nothing.
MotifCounts motif_repeat_stats(const std::vector<MotifToken>& tokens, std::size_t w);

// Duration class of a note length in beats: 0 below 0.33, 1 below 0.9, 2 below 1.8, else 3.
std::uint8_t duration_class(double beats);

}  // namespace tv::midi_style
