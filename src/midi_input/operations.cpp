// The smaller instrument operations: the list, disconnect, status, connect by port name and latency profiles.
#include <algorithm>

#include "common/log.hpp"
#include "common/text.hpp"
#include "midi_input/device_rules.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// Offsets outside this range are clamped: 6000 becomes 5000 and -800 becomes -500.
constexpr std::int32_t kMinOffsetMs = -500;
constexpr std::int32_t kMaxOffsetMs = 5000;

struct OverrideWord {
  std::string_view word;
  MidiTransport transport;
};
constexpr OverrideWord kOverrideWords[] = {
    {"usb", MidiTransport::Usb},
    {"ble", MidiTransport::Bluetooth},
    {"ble-midi", MidiTransport::Bluetooth},
    {"bluetooth", MidiTransport::Bluetooth},
    {"bluetoothle", MidiTransport::Bluetooth},
};

// The override must equal one of the words after trimming and lowercasing; any other text, such as
// "usb2", gives no override instead of an error.
std::optional<MidiTransport> override_transport(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string word = text::ascii_lower(text::trim_white_space(*text));
  for (const auto& row : kOverrideWords) {
    if (row.word == word) return row.transport;
  }
  return std::nullopt;
}

}  // namespace

// Returns the list as it stands after the refresh; a background scan started here changes the list
// later, not this answer.
Result<std::vector<MidiDevice>> MidiInput::list_devices(AppHandle& app) {
  if (auto st = init(app); !st) return fail(st.error());
  if (auto r = refresh(app, "list-command"); !r) return fail(r.error());
  if (auto st = start_ble_scan_if_due(app); !st) return fail(st.error());
  return runtime_.with([](RuntimeState& s) { return s.devices; });
}

Result<ConnectionFacts> MidiInput::disconnect(AppHandle& app) {
  if (auto st = init(app); !st) return fail(st.error());
  // The connection is taken out under the lock and closed after the lock is released.
  MidiConnection taken;
  auto former = runtime_.with([&](RuntimeState& s) {
    taken = std::exchange(s.connection, MidiConnection{});
    return ConnectionFacts{false, std::exchange(s.connected_id, std::nullopt),
                           std::exchange(s.connected_name, std::nullopt),
                           std::exchange(s.connected_transport, MidiTransport::Unknown)};
  });
  if (!former) return fail(former.error());
  close_quietly(taken);
  const ConnectionFacts& f = *former;
  // The no-device status is emitted even when no connection was open, carrying whatever id, name
  // and transport were held.
  EventSink::emit_status(app,
                         {std::string(kStatusNoDevice), false, f.device_id, f.device_name, f.transport, std::nullopt});
  return f;
}

Result<ConnectionFacts> MidiInput::connection_status(AppHandle& app) {
  if (auto st = init(app); !st) return fail(st.error());
  return runtime_.with([](RuntimeState& s) {
    // connected reflects whether the connection is open, while the id, name and transport are
    // reported as stored.
    return ConnectionFacts{s.connection.open(), s.connected_id, s.connected_name, s.connected_transport};
  });
}

Result<ConnectionFacts> MidiInput::connect_by_name(AppHandle& app, std::string_view input_name) {
  if (auto st = init(app); !st) return fail(st.error());
  std::string name(text::trim_white_space(input_name));
  if (name.empty()) return fail("Empty MIDI input name");
  // A name carrying the BLE prefix in any letter case is treated as a device id.
  if (text::starts_with_ignoring_ascii_case(name, kBlePrefix)) {
    log::info(kMidiTarget, "Legacy connect command rerouted to BLE/device-id path input_name={}", name);
    return connect_device(app, name);
  }
  if (auto r = refresh(app, "legacy-connect-command"); !r) return fail(r.error());
  // The first listed device whose name matches ignoring ASCII case is connected by its id.
  auto listed_id = runtime_.with([&](RuntimeState& s) -> std::optional<std::string> {
    for (const auto& d : s.devices) {
      if (text::equals_ignoring_ascii_case(d.name, name)) return d.id;
    }
    return std::nullopt;
  });
  if (!listed_id) return fail(listed_id.error());
  if (*listed_id) return connect_device(app, **listed_id);
  // With no listed match, the transport is guessed from the name alone, the name is passed as both
  // id and name, and the legacy port is opened directly.
  auto decision = classify_transport(name, name);
  return connect_legacy_port(app, MidiDevice{name, name, decision.transport, "legacy-name-fallback"});
}

// The profile is stored whether or not the device is listed; an unlisted id gets Unknown
// transport, and a later call for the same id replaces it.
Result<MidiLatencyProfile> MidiInput::set_latency_profile(std::string_view device_id, std::int32_t offset_ms,
                                                          const std::optional<std::string>& transport_override) {
  std::string id(text::trim_white_space(device_id));
  if (id.empty()) return fail("Empty MIDI device id");
  return runtime_.with([&](RuntimeState& s) {
    MidiLatencyProfile profile{id, MidiTransport::Unknown, std::clamp(offset_ms, kMinOffsetMs, kMaxOffsetMs),
                               override_transport(transport_override)};
    for (const auto& d : s.devices) {
      // The id match here is exact, unlike the case-insensitive matches used when connecting.
      if (d.id == id) {
        profile.transport = d.transport;
        break;
      }
    }
    log::info(kMidiTarget, "MIDI latency profile updated: id={} transport={} override={} offset_ms={}", id,
              transport_word(profile.transport),
              transport_word(profile.transport_override.value_or(MidiTransport::Unknown)), profile.user_offset_ms);
    s.latency_profiles[id] = profile;
    return profile;
  });
}

}  // namespace tv::midi_input
