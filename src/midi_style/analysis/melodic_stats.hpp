#pragma once
// Melodic measures of a sorted note sequence, filled into its statistics record.
#include "midi_style/analysis/analysis_types.hpp"
#include "midi_style/analysis/note_stats.hpp"

#include <vector>

namespace tv::midi_style {

// Next pitch minus pitch, for each note but the last.
std::vector<int> pitch_intervals(const std::vector<MidiAnalysisNote>& notes);
// step_ratio, leap_ratio and contrary_resolution_after_leap_ratio.
void fill_step_leap(const std::vector<int>& intervals, MidiLeadStats& stats);
// The three motif ratios; left at 0 below six notes.
void fill_motifs(const std::vector<MidiAnalysisNote>& notes, double ppq, MidiLeadStats& stats);

}  // namespace tv::midi_style
