#pragma once
// Finding the MIDI service and its I/O characteristic on an opened Bluetooth LE device: a query filtered by UUID
// first, then one for everything, logged entry by entry.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "midi_input/platform/platform.hpp"

namespace tv::midi_input {

inline constexpr std::string_view kMidiServiceUuid = "03B80E5A-EDE8-4B33-A751-6CE34EC4C700";
inline constexpr std::string_view kMidiCharacteristicUuid = "7772E5DB-3868-4112-A1A9-F2669D106BF3";

// What is looked for, and the words its log records and its not-found text use.
struct GattTarget {
  std::string_view uuid;
  std::string_view kind;    // "service" or "characteristic"
  std::string_view plural;  // "services" or "characteristics"
  bool with_props = false;
};
inline constexpr GattTarget kMidiService{kMidiServiceUuid, "service", "services", false};
inline constexpr GattTarget kMidiCharacteristic{kMidiCharacteristicUuid, "characteristic", "characteristics", true};

struct GattFound {
  std::optional<GattAttribute> attribute;
  std::string error;     // set when nothing was found
  bool missing = false;  // nothing matched in either list (the error is then the not-found text)
};

using GattQuery = std::function<Result<GattList>(const std::optional<std::string>& uuid)>;

// `id` and `name` are the device's, for the log records and the not-found text.
GattFound find_gatt_attribute(const GattTarget& target, const GattQuery& query, const std::string& id,
                              const std::string& name);

std::string gatt_status_text(GattStatus status);
std::string describe_attribute(const GattAttribute& a, bool with_props);

}  // namespace tv::midi_input
