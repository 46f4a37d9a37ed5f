/*
 * Gives the command table an empty list of style command rows.
 */
#include "bridge/command_table.hpp"

namespace tv {

std::vector<CommandRow> style_command_rows() { return {}; }

}  // namespace tv
