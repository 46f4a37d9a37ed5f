#pragma once
// Instrument role of each track: drums, bass, comping chords, pad, keys, guitar, strings, brass, synth or
// arpeggio, voices, the lead, or other when the evidence is weak, ambiguous or merely doubles the lead.
#include "midi_style/analysis/analysis_types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::midi_style {

// None when the track has no notes. `lead` is absent when the file has no chosen lead.
std::optional<MidiTrackRole> classify_track_role(const MidiAnalysisTrack& track, std::uint16_t ppq,
                                                 std::size_t track_index, const std::optional<ChosenLead>& lead);
// The same with the track's statistics computed beforehand (none when the track has no notes).
std::optional<MidiTrackRole> classify_track_role(const MidiAnalysisTrack& track, std::size_t track_index,
                                                 const std::optional<ChosenLead>& lead,
                                                 const std::optional<MidiLeadStats>& stats);

// The lines of the instrumentation trace of one file, without line ends.
std::vector<std::string> instrumentation_lines(const std::string& rel_path, const std::vector<MidiTrackRole>& roles);
// Prints those lines to standard output, each with one write.
void log_instrumentation(const std::string& rel_path, const std::vector<MidiTrackRole>& roles);

}  // namespace tv::midi_style
