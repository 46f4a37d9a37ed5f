#pragma once
// Bluetooth LE through BlueZ on the system bus: the scan for devices that are not paired, and opening a device
// found among the objects BlueZ lists.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "midi_input/platform/platform.hpp"

namespace tv::midi_input::bluez {

// Device ids have the form "<adapter address>-<device address>", both lower case. `wait` spends the discovery time
// (answering false when the program ends: the discovery stops and the scan answers an error).
using DiscoveryWait = std::function<bool(std::chrono::milliseconds)>;
Result<BleScanAnswer> scan_unpaired(const DiscoveryWait& wait);
Result<std::unique_ptr<BleDevice>> open_by_id(const std::string& raw_id);
Result<std::unique_ptr<BleDevice>> open_by_address(std::uint64_t address);

}  // namespace tv::midi_input::bluez
