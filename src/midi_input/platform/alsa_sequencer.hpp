#pragma once
// The ALSA sequencer road: readable ports of other clients, a listener port subscribed to one of them, and a
// watcher on the System Announce port.
#include "midi_input/platform/platform.hpp"

namespace tv::midi_input::alsa {

Result<std::vector<NativePort>> sequencer_ports();
Result<std::unique_ptr<InputPort>> open_sequencer_port(const std::string& id, MessageHandler handler);
Result<std::unique_ptr<DeviceWatch>> watch_sequencer(std::function<void(WatchEvent)> on_event);

}  // namespace tv::midi_input::alsa
