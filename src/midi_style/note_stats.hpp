#pragma once
// Note statistics of one track on a fixed 4/4 grid from tick 0: register, polyphony, lengths, density, phrases,
// rhythm histograms, key and mode, strong-beat harmony, steps and leaps, motif repetition.
#include "midi_style/analysis_types.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tv::midi_style {

// None when the track has no notes. A ppq of 0 is measured as 1.
std::optional<MidiLeadStats> note_sequence_stats(const MidiAnalysisTrack& track, std::uint16_t ppq);

// One motif token per note: the interval from the previous note (clamped to -12..12, 0 for the first) and the
// duration class 0..3 (s, m, l, x).
struct MotifToken {
  std::int8_t interval = 0;
  std::uint8_t duration_class = 0;
};

// Window tables of motif_repeat_stats; patterns are keyed by a packed code with the same equality as the texts.
struct MotifTables {
  std::unordered_map<std::uint64_t, std::uint32_t> window_counts;         // (intervals, classes) -> windows
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> class_partners;     // classes -> interval patterns
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> interval_partners;  // intervals -> class patterns
};

MotifTables motif_repeat_stats(const std::vector<MotifToken>& tokens, std::size_t w);

// Duration class of a note length in beats: 0 below 0.33, 1 below 0.9, 2 below 1.8, else 3.
std::uint8_t duration_class(double beats);

}  // namespace tv::midi_style
