#pragma once
// Rules over device records: how a transport is decided, the duplicate-free merge, Bluetooth addresses in ids,
// and the signature that tells whether a device list has changed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi_input/platform/platform.hpp"
#include "midi_input/records.hpp"

namespace tv::midi_input {

inline constexpr std::string_view kBlePrefix = "ble-midi::";

struct TransportDecision {
  MidiTransport transport;
  std::string source;
};

// The text rule over "<id> <name>".
TransportDecision classify_transport(std::string_view id, std::string_view name);
// Device properties first (in the platform's key order), the text rule when none decides.
TransportDecision native_transport(const NativePort& port);

std::vector<MidiDevice> merge_device_lists(std::vector<MidiDevice> base, const std::vector<MidiDevice>& extra);

std::optional<std::string> bluetooth_address_from_id(std::string_view id);
std::string ble_display_name(std::string_view id);
bool is_ble_device(const MidiDevice& device);
// The connected Bluetooth LE device kept in the list while it is connected.
MidiDevice pinned_ble_device(const std::string& id, const std::optional<std::string>& name);
// True when the id begins with the Bluetooth LE prefix in its exact letter case.
bool has_ble_prefix(std::string_view id);

std::string list_signature(const std::vector<MidiDevice>& devices);

}  // namespace tv::midi_input
