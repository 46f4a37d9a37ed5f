#pragma once
// Instrument MIDI input: what the shell and the command table use.
#include "bridge/app_handle.hpp"
#include "common/result.hpp"

namespace tv::midi_input {

// Marks the process-wide MIDI runtime as initialised on the first call; later calls succeed at once.
Status init_midi_subsystem(AppHandle& app);

}  // namespace tv::midi_input
