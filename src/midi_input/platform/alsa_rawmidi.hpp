#pragma once
// The ALSA rawmidi road: input subdevices in card, device, subdevice order, opened by position.
#include "midi_input/platform/platform.hpp"

namespace tv::midi_input::alsa {

std::vector<std::optional<std::string>> rawmidi_port_names();
LegacyOpen open_rawmidi_port(std::size_t index, const std::string& name, MessageHandler handler);

}  // namespace tv::midi_input::alsa
