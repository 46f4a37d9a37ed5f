#pragma once
// Instrument MIDI input: what the shell and the command table use.
#include "bridge/app_handle.hpp"
#include "common/result.hpp"

namespace tv::midi_input {

// Starts the process-wide instrument input once: the device watcher, the polling thread and a first device refresh.
// Later calls succeed at once. Fails only with "MIDI runtime lock poisoned".
Status init_midi_subsystem(AppHandle& app);

}  // namespace tv::midi_input
