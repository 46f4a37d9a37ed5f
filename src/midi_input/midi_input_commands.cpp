#include "bridge/command_table.hpp"

namespace tv {

std::vector<CommandRow> midi_input_command_rows() { return {}; }

}  // namespace tv
