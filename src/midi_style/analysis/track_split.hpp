#pragma once
// Splitting of a track that uses several MIDI channels into one track per channel.
#include "midi_style/analysis/analysis_types.hpp"

#include <vector>

namespace tv::midi_style {

// One track per channel that has an entry in any list of the source, in ascending channel order, each holding
// that channel's entries; names are left to the caller, the instrument name is kept.
std::vector<std::pair<std::uint8_t, MidiAnalysisTrack>> split_track_by_channel(const MidiAnalysisTrack& source);

// Replaces a single format-0 track by its channel parts, then every track that uses two or more channels.
void split_multi_channel_tracks(std::vector<MidiAnalysisTrack>& tracks, std::uint16_t format);

}  // namespace tv::midi_style
