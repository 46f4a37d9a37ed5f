#pragma once
// The ten instrument commands over one MidiInput: the program's rows use the process-wide one.
#include <functional>
#include <vector>

#include "bridge/command.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input {

std::vector<CommandRow> instrument_command_rows(std::function<MidiInput&()> input);

}  // namespace tv::midi_input
