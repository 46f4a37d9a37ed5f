#pragma once
// The bass track and the chords track of a file, each by a small scoring of its own.
#include "midi_style/analysis/analysis_types.hpp"
#include "midi_style/analysis/note_stats.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tv::midi_style {

std::optional<std::size_t> pick_bass_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
std::optional<std::size_t> pick_chords_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
// The same from the statistics of every track, computed beforehand.
std::optional<std::size_t> pick_bass_track(const std::vector<MidiAnalysisTrack>& tracks, const TrackStats& stats);
std::optional<std::size_t> pick_chords_track(const std::vector<MidiAnalysisTrack>& tracks, const TrackStats& stats);

double bass_pick_score(const MidiLeadStats& stats, const std::string& label);
double chords_pick_score(const MidiLeadStats& stats, const std::string& label);

}  // namespace tv::midi_style
