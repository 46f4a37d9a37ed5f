#pragma once
// The program's commands, gathered from each area's own table.
#include <vector>

#include "bridge/command.hpp"

namespace tv {

// Each area contributes its rows; the dispatcher looks names up in their union.
std::vector<CommandRow> file_command_rows();        // src/commands
std::vector<CommandRow> asset_command_rows();       // src/assets
std::vector<CommandRow> midi_input_command_rows();  // src/midi_input
std::vector<CommandRow> style_command_rows();       // src/midi_style

std::vector<CommandRow> command_table();

}  // namespace tv
