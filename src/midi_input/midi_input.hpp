#pragma once
// Instrument MIDI input: what the shell and the command table use.
#include <chrono>

#include "bridge/app_handle.hpp"
#include "common/result.hpp"

namespace tv::midi_input {

// Starts the process-wide instrument input once: the device watcher, the polling thread and a first device refresh.
// Later calls succeed at once. Fails only with "MIDI runtime lock poisoned".
Status init_midi_subsystem(AppHandle& app);

// Ends the threads of the process-wide instrument input, if it was started, before the program ends: none of them
// emits or logs once this answers true. False when one still runs after `limit`.
bool stop_midi_subsystem(std::chrono::milliseconds limit);

}  // namespace tv::midi_input
