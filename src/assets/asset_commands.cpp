#include "bridge/command_table.hpp"

namespace tv {

std::vector<CommandRow> asset_command_rows() { return {}; }

}  // namespace tv
