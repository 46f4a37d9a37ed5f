#pragma once
// Turns the bytes of one Standard MIDI File into analysed tracks: notes with start and length in ticks, the
// channel events, names, the channel set; tracks that use several channels are split into one track per channel.
#include "common/result.hpp"
#include "midi_style/analysis/analysis_types.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace tv::midi_style {

// Fails with "MIDI parse error: " and the reader's description of the fault.
Result<MidiAnalysisFile> extract_midi_tracks(std::span<const std::uint8_t> bytes);

// The lower-case search text of a track: its name and instrument name, each followed by one space when present.
std::string track_label_text(const MidiAnalysisTrack& track);

// The track's General MIDI program: its latest program change (the later entry on equal ticks), else its first
// program number, else none.
std::optional<std::uint8_t> track_program(const MidiAnalysisTrack& track);

// The name shown for a track: its label text when that is not blank, else "Track " and the 1-based index.
std::string track_display_name(const std::string& label, std::size_t track_index);

}  // namespace tv::midi_style
