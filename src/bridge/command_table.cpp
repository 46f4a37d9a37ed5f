/*
 * Moves every area's rows into one list, in this order: files, assets, MIDI input, styles.
 */
#include "bridge/command_table.hpp"

namespace tv {

std::vector<CommandRow> command_table() {
  std::vector<CommandRow> rows;
  for (auto part : {file_command_rows(), asset_command_rows(), midi_input_command_rows(), style_command_rows()}) {
    for (auto& row : part) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tv
