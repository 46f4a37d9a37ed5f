#include "midi_input/device_rules.hpp"

#include <algorithm>
#include <array>

#include "common/text.hpp"

namespace tv::midi_input {
namespace {

// Up to five keywords per transport, searched as substrings of the lowercased text.
struct TextRule {
  std::array<std::string_view, 5> words;
  MidiTransport transport;
};

// First match wins; empty words are unused slots.
constexpr TextRule kTextRules[] = {
    {{"bthledevice", "bluetooth", "ble-midi", "midi ble", "carry-on"}, MidiTransport::Bluetooth},
    {{"usb", "vid_", "pid_", "", ""}, MidiTransport::Usb},
};

constexpr std::string_view kPropertyBluetoothWords[] = {"bluetooth", "bth", "ble"};

// Empty words never match, so padding slots in a rule change nothing.
bool contains_any(std::string_view text, auto const& words) {
  return std::any_of(std::begin(words), std::end(words),
                     [&](std::string_view w) { return !w.empty() && text.find(w) != std::string_view::npos; });
}

// Bluetooth words are tested before "usb", so a value naming both reads as Bluetooth.
std::optional<MidiTransport> property_transport(std::string_view value) {
  std::string lower = text::ascii_lower(value);
  if (contains_any(lower, kPropertyBluetoothWords)) return MidiTransport::Bluetooth;
  if (lower.find("usb") != std::string::npos) return MidiTransport::Usb;
  return std::nullopt;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Two records are the same device when their ids match ignoring ASCII case, or when their
// transports match and their names match ignoring case.
bool duplicate(const MidiDevice& a, const MidiDevice& b) {
  return text::equals_ignoring_ascii_case(a.id, b.id) ||
         (a.transport == b.transport && text::equals_ignoring_ascii_case(a.name, b.name));
}

}  // namespace

TransportDecision classify_transport(std::string_view id, std::string_view name) {
  // Id "USB\VID_0001" and name "Piano" give "usb\vid_0001 piano", which matches the USB rule; a
  // name containing "bluetooth" would win instead, because that rule comes first.
  std::string text = text::ascii_lower(std::string(id) + " " + std::string(name));
  for (const auto& rule : kTextRules) {
    if (contains_any(text, rule.words)) return {rule.transport, "heuristic:id-name"};
  }
  return {MidiTransport::Unknown, "heuristic:none"};
}

TransportDecision native_transport(const NativePort& port) {
  if (port.properties) {
    for (std::string_view key : kTransportPropertyKeys) {
      auto it = std::find_if(port.properties->begin(), port.properties->end(),
                             [&](const DeviceProperty& p) { return p.key == key; });
      if (it == port.properties->end()) continue;
      // A failing property test ends the property search and falls through to the text rule; a
      // missing key or missing text only moves on to the next key.
      if (it->test_fails) break;
      if (!it->text) continue;
      if (auto t = property_transport(*it->text)) return {*t, "property:" + std::string(key)};
    }
  }
  return classify_transport(port.id, port.name);
}

// base is taken by value and returned; each entry of extra is checked against base as it grows, so
// duplicates within extra are dropped too.
std::vector<MidiDevice> merge_device_lists(std::vector<MidiDevice> base, const std::vector<MidiDevice>& extra) {
  for (const auto& entry : extra) {
    bool dup = std::any_of(base.begin(), base.end(), [&](const MidiDevice& d) { return duplicate(d, entry); });
    if (!dup) base.push_back(entry);
  }
  return base;
}

std::optional<std::string> bluetooth_address_from_id(std::string_view id) {
  id = text::trim_white_space(id);
  // Only the part after the last dash is read, or the whole id when it has none:
  // "dev-AA:BB:CC:DD:EE:0F" gives "aa:bb:cc:dd:ee:0f".
  auto dash = id.rfind('-');
  std::string_view part = text::trim_white_space(dash == std::string_view::npos ? id : id.substr(dash + 1));
  if (part.size() != 17) return std::nullopt;
  for (std::size_t i = 0; i < part.size(); ++i) {
    // Positions 2, 5, 8, 11 and 14 must be colons, and the other twelve characters hex digits.
    bool ok = (i % 3 == 2) ? part[i] == ':' : is_hex(part[i]);
    if (!ok) return std::nullopt;
  }
  return text::ascii_lower(part);
}

std::string ble_display_name(std::string_view id) {
  auto address = bluetooth_address_from_id(id);
  return address ? "BLE MIDI Device " + *address : "BLE MIDI Device";
}

bool has_ble_prefix(std::string_view id) { return id.starts_with(kBlePrefix); }

bool is_ble_device(const MidiDevice& device) {
  if (device.transport_source && text::ascii_lower(*device.transport_source).starts_with("ble-midi")) return true;
  return has_ble_prefix(device.id);
}

MidiDevice pinned_ble_device(const std::string& id, const std::optional<std::string>& name) {
  bool named = name && !text::trim_white_space(*name).empty();
  return {id, named ? *name : ble_display_name(id), MidiTransport::Bluetooth, "ble-midi:connected-runtime"};
}

// Order matters, and an empty list gives an empty string; two control characters separate devices
// and fields.
std::string list_signature(const std::vector<MidiDevice>& devices) {
  std::string out;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (i) out += '\x1E';
    out += devices[i].id + '\x1F' + devices[i].name + '\x1F' + std::string(transport_word(devices[i].transport));
  }
  return out;
}

}  // namespace tv::midi_input
