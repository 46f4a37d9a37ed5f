#pragma once
// The MIDI files below a folder, at any depth, in path order; and each file's path relative to the folder.
#include "common/result.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::midi_style {

// Regular files whose extension, in ASCII lower case, is "mid" or "midi". Links are followed, but a link to a
// folder is followed at most once per real folder, so a link cycle ends. Never fails: what cannot be listed or
// examined is passed over.
std::vector<std::string> scan_midi_files(const std::string& folder);

// The file's path relative to the folder with "/" between its parts; the whole path when the file is not under
// the folder; the empty text when neither is valid Unicode.
std::string midi_rel_path(const std::string& folder, const std::string& file);

// Reads a whole regular file; anything else (a named pipe, a device, a folder) is refused without blocking.
Result<std::vector<std::uint8_t>> read_regular_file(const std::string& path);

}  // namespace tv::midi_style
