#pragma once
// The records of the instrument input and their JSON forms. Event payloads and the device list keep the declared
// member order; replies built as JSON values have their members sorted by name. Both leave out the same optional
// members and write the same ones as null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv::midi_input {

enum class MidiTransport { Usb, Bluetooth, Unknown };

std::string_view transport_word(MidiTransport t);

struct MidiDevice {
  std::string id;
  std::string name;
  MidiTransport transport = MidiTransport::Unknown;
  std::optional<std::string> transport_source;
};

struct MidiInputEvent {
  std::uint64_t seq = 0;
  std::uint8_t note = 0;
  std::uint8_t velocity = 0;
  std::uint64_t timestamp_ms = 0;
  std::optional<std::int64_t> native_timestamp_100ns;
  std::string event_type;
  std::optional<std::string> device_id;
  std::optional<std::string> device_name;
  MidiTransport transport = MidiTransport::Unknown;
};

struct MidiStatusPayload {
  std::string status;
  bool connected = false;
  std::optional<std::string> device_id;
  std::optional<std::string> device_name;
  MidiTransport transport = MidiTransport::Unknown;
  std::optional<std::string> error;
};

struct MidiLatencyProfile {
  std::string device_id;
  MidiTransport transport = MidiTransport::Unknown;
  std::int32_t user_offset_ms = 0;
  std::optional<MidiTransport> transport_override;
};

// MidiConnectReply (`ok` is always true) and MidiConnectionStatusReply share these members.
struct ConnectionFacts {
  bool connected = false;
  std::optional<std::string> device_id;
  std::optional<std::string> device_name;
  MidiTransport transport = MidiTransport::Unknown;
};

inline constexpr std::string_view kStatusConnected = "Connected";
inline constexpr std::string_view kStatusNoDevice = "No device";
inline constexpr std::string_view kStatusDisconnected = "Disconnected";
inline constexpr std::string_view kStatusError = "Error";

// Declared order, straight to JSON text.
std::string device_list_json(const std::vector<MidiDevice>& devices);          // the array reply
std::string device_list_payload_json(const std::vector<MidiDevice>& devices);  // {"devices":[...]}
std::string input_event_json(const MidiInputEvent& event);
std::string status_payload_json(const MidiStatusPayload& status);
std::string device_names_json(const std::vector<MidiDevice>& devices);

// Sorted members, built as JSON values.
std::string connect_reply_json(const ConnectionFacts& facts);
std::string connection_status_reply_json(const ConnectionFacts& facts);
std::string latency_profile_reply_json(const MidiLatencyProfile& profile);
std::string last_event_reply_json(const std::optional<MidiInputEvent>& event);

}  // namespace tv::midi_input
