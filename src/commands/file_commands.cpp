#include "bridge/command_table.hpp"

namespace tv {

std::vector<CommandRow> file_command_rows() { return {}; }

}  // namespace tv
