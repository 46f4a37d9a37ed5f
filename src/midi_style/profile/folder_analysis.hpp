#pragma once
// The folder-analysis driver: the learning step of tv_analyze_midi_folder.
#include <string>

#include "common/result.hpp"
#include "midi_style/records/folder_analysis_answer.hpp"

namespace tv::midi_style {

// Walks every MIDI file under `folder_path` (an existing folder; the command has checked it) in path order and
// learns the folder's style: one report per file with its lead choice (an override names the track to take),
// the file counts and the profile, whose `source_folder` is `folder_path` exactly as given. The command then stores
// the profile in the cache and fills `cache_path` and `needs_manual_validation_count` itself.
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides);

}  // namespace tv::midi_style
