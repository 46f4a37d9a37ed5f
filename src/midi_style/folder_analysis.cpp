#include "midi_style/folder_analysis.hpp"

namespace tv::midi_style {

// The profile builder is not part of this build yet: the command answers this error and stores nothing.
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string&, const LeadOverrides&) {
  return fail("MIDI style analysis unavailable");
}

}  // namespace tv::midi_style
