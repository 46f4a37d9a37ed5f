#pragma once
// The bass track and the chords track of a file, each by a small scoring of its own.
#include "midi_style/analysis_types.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tv::midi_style {

std::optional<std::size_t> pick_bass_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
std::optional<std::size_t> pick_chords_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);

double bass_pick_score(const MidiLeadStats& stats, const std::string& label);
double chords_pick_score(const MidiLeadStats& stats, const std::string& label);

}  // namespace tv::midi_style
