/*
 * Starts the process-wide instrument input through its init method.
 */
#include "midi_input/midi_input.hpp"

#include "midi_input/runtime.hpp"

namespace tv::midi_input {

Status init_midi_subsystem(AppHandle& app) { return process_midi_input().init(app); }

}  // namespace tv::midi_input
