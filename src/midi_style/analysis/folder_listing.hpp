#pragma once
// The MIDI files of a folder tree as the page's library index needs them: each file's path below the folder, its
// size and its modification time. Nothing is read but the folders' entries and the files' status.
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.hpp"

namespace tv::midi_style {

// {"folder_path": canonical folder, "root_name": its last part, "files": [{"rel_path", "size", "mtime_ms"}, ...]}
// in path order; "Folder not found: {folder}" when the text does not name a folder.
Result<nlohmann::ordered_json> list_midi_folder(const std::string& folder);

}  // namespace tv::midi_style
