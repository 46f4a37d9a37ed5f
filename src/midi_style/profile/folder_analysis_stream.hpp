#pragma once
// The folder analysis written straight into its compact JSON answer: each file's report is written when the file
// is done and then dropped, so only the answer text grows with the number of files.
#include <functional>
#include <string>

#include "common/result.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {

// Stores the learned profile and answers the cache file's path.
using ProfileStore = std::function<Result<std::string>(const MidiStyleProfileV1&)>;

// Analyses the folder, stores its profile and writes the whole answer into `out` once (the same bytes as the compact
// form of the answer record): its reports as each file is done, after room for the text before them, whose counts
// are known only at the end. Answers where the answer starts in `out`: the bytes before it are room it did not need.
// On failure `out` is left empty.
Result<std::size_t> write_folder_analysis_in_place(const std::string& folder_path, const LeadOverrides& overrides,
                                                   const FolderAnalysisSeams& seams, const ProfileStore& store,
                                                   std::string& out);

// The same, with the answer alone in `out`.
Status write_folder_analysis(const std::string& folder_path, const LeadOverrides& overrides,
                             const FolderAnalysisSeams& seams, const ProfileStore& store, std::string& out);

}  // namespace tv::midi_style
