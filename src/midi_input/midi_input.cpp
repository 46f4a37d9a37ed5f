#include "midi_input/midi_input.hpp"

#include <atomic>

namespace tv::midi_input {

namespace {
std::atomic<bool> g_initialised{false};
}

// The runtime starts empty: no device watcher, no polling and no devices until the input backends are in place.
Status init_midi_subsystem(AppHandle&) {
  g_initialised.store(true);
  return ok_status();
}

}  // namespace tv::midi_input
