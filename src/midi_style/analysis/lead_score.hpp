#pragma once
// Scoring of each track of a file as the possible lead, with reasons and a confidence.
#include "midi_style/analysis/analysis_types.hpp"
#include "midi_style/analysis/note_stats.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::midi_style {

// None when the track has no notes.
std::optional<MidiLeadCandidate> score_lead_candidate(const MidiAnalysisTrack& track, std::uint16_t ppq,
                                                      std::size_t track_index);

struct LeadScore {
  double score = 0;
  std::vector<std::string> reasons;
};
// The rule set over a track (its label, channels, notes and events) and its statistics.
LeadScore lead_rules(const MidiAnalysisTrack& track, const MidiLeadStats& stats);

// (52 + score) / 128, clamped to 0..1.
double lead_confidence(double score);

// One candidate per track with notes, in track order.
std::vector<MidiLeadCandidate> collect_lead_candidates(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
// The same from the statistics of every track, computed beforehand.
std::vector<MidiLeadCandidate> collect_lead_candidates(const std::vector<MidiAnalysisTrack>& tracks,
                                                       const TrackStats& stats);

// There are no fallback rules: it never finds a candidate.
std::optional<MidiLeadCandidate> fallback_lead_by_name(const MidiAnalysisTrack& track, std::uint16_t ppq,
                                                       std::size_t track_index);

// Rest total between the notes (in start order) divided by the latest note end.
double rest_ratio(const std::vector<MidiAnalysisNote>& notes);

// The lead bias of a 0-based General MIDI program.
int lead_program_bias(std::uint8_t program);

}  // namespace tv::midi_style
