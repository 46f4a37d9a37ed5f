#pragma once
// The scan for Bluetooth LE MIDI instruments that are not paired: endpoints whose name hints at MIDI become devices.
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "midi_input/platform/platform.hpp"
#include "midi_input/records.hpp"

namespace tv::midi_input {

inline constexpr std::string_view kUnpairedHeuristicSource = "ble-midi:unpaired-aep-name-heuristic";

// The endpoint's name when it is not blank, else "BLE MIDI Device".
std::string ble_endpoint_name(const BleEndpoint& endpoint);
bool has_midi_name_hint(std::string_view name);

class RefreshRecords;

// Blocks until the system has answered; the accepted devices in the system's order, or its error text. Its progress
// lines go to `records` (at Info with the one-argument form).
Result<std::vector<MidiDevice>> scan_ble_midi(Platform& platform, RefreshRecords& records);
Result<std::vector<MidiDevice>> scan_ble_midi(Platform& platform);

}  // namespace tv::midi_input
