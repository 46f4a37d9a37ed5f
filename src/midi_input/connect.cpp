// Connecting an input by device id: resolution, the native road with the legacy road after it, and the receive
// handler that turns note messages into events.
#include "common/log.hpp"
#include "common/text.hpp"
#include "midi_input/device_rules.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// Marks devices built from a bare BLE id that neither the list nor the cache holds; resolve logs
// when one is used.
constexpr std::string_view kProvisionalSource = "ble-midi:direct-connect-fallback";
// Native timestamps count 100 ns ticks, so 10000 ticks make one millisecond.
constexpr std::int64_t kTicksPerMs = 10'000;

struct LegacyFailureText {
  LegacyOpenFailure failure;
  std::string_view text;
};
constexpr LegacyFailureText kLegacyFailureTexts[] = {
    {LegacyOpenFailure::InvalidPort, "invalid port"},
    {LegacyOpenFailure::Allocated, "could not create Windows MM MIDI input port (MMSYSERR_ALLOCATED)"},
    {LegacyOpenFailure::CreateFailed, "could not create Windows MM MIDI input port"},
    {LegacyOpenFailure::PrepareHeader, "could not initialize Windows MM MIDI input port (PrepareHeader)"},
    {LegacyOpenFailure::AddBuffer, "could not initialize Windows MM MIDI input port (AddBuffer)"},
    {LegacyOpenFailure::StartFailed, "could not start Windows MM MIDI input port"},
};

// A linear lookup; a failure kind absent from the table gets the generic text.
std::string_view legacy_failure_text(LegacyOpenFailure failure) {
  for (const auto& row : kLegacyFailureTexts) {
    if (row.failure == failure) return row.text;
  }
  return "could not open MIDI input port";
}

void emit_error(AppHandle& app, std::optional<std::string> id, std::optional<std::string> name, MidiTransport t,
                const std::string& message) {
  EventSink::emit_status(app, {std::string(kStatusError), false, std::move(id), std::move(name), t, message});
}

// The id is kept as given, and the name is derived from any Bluetooth address in it.
MidiDevice provisional_ble_device(const std::string& key) {
  return {key, ble_display_name(key), MidiTransport::Bluetooth, std::string(kProvisionalSource)};
}

}  // namespace

// Builds the receive callback for one connection; it captures pointers to the app, sink and
// platform plus a copy of the device, so those objects must outlive the open port.
MessageHandler MidiInput::note_handler(AppHandle& app, const MidiDevice& device, bool native_clock) {
  return [app = &app, sink = &events_, platform = platform_.get(), device, native_clock](const RawMessage& m) {
    // Messages without bytes, and anything but a note on or off, are dropped without an event or a
    // sequence number.
    if (!m.bytes) return;
    auto note = classify_message(*m.bytes);
    if (!note) return;
    MidiInputEvent e{.seq = sink->next_seq(),
                     .note = note->note,
                     .velocity = note->velocity,
                     .timestamp_ms = 0,
                     .native_timestamp_100ns = std::nullopt,
                     .event_type = std::string(note->event_type),
                     .device_id = device.id,
                     .device_name = device.name,
                     .transport = device.transport};
    // Only native ports use their own clock: 25000000 ticks give 2500 ms. Ticks under 10000 (less
    // than 1 ms, such as 0) and legacy ports use the wall clock.
    if (native_clock && m.timestamp_100ns) {
      std::int64_t ticks = *m.timestamp_100ns;
      e.native_timestamp_100ns = ticks;
      e.timestamp_ms = ticks >= kTicksPerMs ? static_cast<std::uint64_t>(ticks / kTicksPerMs) : platform->wall_ms();
    } else {
      e.timestamp_ms = platform->wall_ms();
    }
    sink->emit_input_event(*app, e);
  };
}

// Search order: the device list, then the BLE scan cache, then a provisional device for a key with
// the BLE prefix in any letter case; ids match ignoring ASCII case.
Result<std::optional<MidiDevice>> MidiInput::resolve(const std::string& key) {
  return runtime_.with([&](RuntimeState& s) {
    auto find = [&](const std::vector<MidiDevice>& list) -> std::optional<MidiDevice> {
      for (const auto& d : list) {
        if (text::equals_ignoring_ascii_case(d.id, key)) return d;
      }
      return std::nullopt;
    };
    // An empty key skips the device list but still reaches the cache.
    std::optional<MidiDevice> found = key.empty() ? std::nullopt : find(s.devices);
    if (!found) found = find(s.ble_cache);
    if (!found && text::starts_with_ignoring_ascii_case(key, kBlePrefix)) found = provisional_ble_device(key);
    if (!found) log::warn(kMidiTarget, "MIDI connect resolve failed in runtime/cache for id={}", key);
    if (found && found->transport_source == kProvisionalSource) {
      log::info(kMidiTarget, "MIDI connect using provisional BLE device id={} name={} source={}", found->id,
                found->name, kProvisionalSource);
    }
    return found;
  });
}

Result<ConnectionFacts> MidiInput::connect_device(AppHandle& app, std::string_view device_id) {
  if (auto st = init(app); !st) return fail(st.error());
  std::string key(text::trim_white_space(device_id));
  // Only keys with the exact-case BLE prefix skip the refresh, so a Bluetooth connect does not
  // wait on device enumeration.
  if (!has_ble_prefix(key)) {
    if (auto r = refresh(app, "connect-command"); !r) return fail(r.error());
  } else {
    log::info(kMidiTarget, "BLE-MIDI connect path uses cached device list only id={}", key);
  }
  // Any earlier connection is closed before the lookup, so a failed connect leaves nothing
  // connected.
  auto cleared = runtime_.with([](RuntimeState& s) {
    s.connection.close();
    s.connected_id.reset();
    s.connected_name.reset();
    s.connected_transport = MidiTransport::Unknown;
  });
  if (!cleared) return fail(cleared.error());
  auto resolved = resolve(key);
  if (!resolved) return fail(resolved.error());
  // An unknown id is reported to the page as an error status as well as returned.
  if (!*resolved) {
    std::string message = "MIDI input not found for device id: " + key;
    emit_error(app, key, std::nullopt, MidiTransport::Unknown, message);
    return fail(message);
  }
  const MidiDevice device = std::move(**resolved);
  log::info(kMidiTarget, "MIDI connect requested: id={} name={} transport={} source={}", device.id, device.name,
            transport_word(device.transport), device.transport_source.value_or("unknown"));
  // Routing uses is_ble_device, so a device whose source starts with "ble-midi" takes the BLE road
  // even without the prefix.
  if (!is_ble_device(device)) return connect_native(app, device);
  auto reply = connect_ble(app, device);
  if (!reply) {
    log::warn(kMidiTarget, "BLE-MIDI connect failed for id={} name={} err={}", device.id, device.name, reply.error());
  }
  return reply;
}

// The native port is tried first; a failure to open it or to store the connection falls back to
// the legacy port matched by name.
Result<ConnectionFacts> MidiInput::connect_native(AppHandle& app, const MidiDevice& device) {
  auto port = platform_->open_native(device.id, note_handler(app, device, true));
  if (port) {
    auto stored = store_connection(app, device, ConnectionKind::Native, std::move(*port));
    if (stored) return stored;
  }
  log::warn(kMidiTarget, "WinRT MIDI connect failed for id={} name={}, retrying through WinMM", device.id, device.name);
  return connect_legacy_port(app, device);
}

Result<ConnectionFacts> MidiInput::connect_legacy_port(AppHandle& app, const MidiDevice& device) {
  // The name must match a legacy port name exactly after trimming; letter case counts.
  std::string name(text::trim_white_space(device.name));
  if (name.empty()) return fail("Empty MIDI input name");
  auto names = platform_->legacy_port_names();
  std::size_t index = 0;
  while (index < names.size() && text::lossy_utf8(names[index].value_or("Unknown MIDI Input")) != name) ++index;
  if (index == names.size()) {
    std::string message = "MIDI input not found: " + name;
    emit_error(app, device.id, name, device.transport, message);
    return fail(message);
  }
  // The context carries the trimmed name, so events and status from this port show it instead of
  // the device's raw name.
  MidiDevice context{device.id, name, device.transport, device.transport_source};
  auto opened =
      platform_->open_legacy(index, names[index].value_or("Unknown MIDI Input"), note_handler(app, context, false));
  // open_legacy answers either a port or a failure kind; the kind becomes the message that is both
  // sent to the page and returned.
  if (auto* failure = std::get_if<LegacyOpenFailure>(&opened)) {
    std::string message = "MIDI connect failed: " + std::string(legacy_failure_text(*failure));
    emit_error(app, device.id, name, device.transport, message);
    return fail(message);
  }
  return store_connection(app, context, ConnectionKind::Legacy, std::move(std::get<0>(opened)));
}

// Replaces any connection under the lock, then emits the connected status outside it.
Result<ConnectionFacts> MidiInput::store_connection(AppHandle& app, const MidiDevice& device, ConnectionKind kind,
                                                    std::unique_ptr<InputPort> port) {
  auto stored = runtime_.with([&](RuntimeState& s) {
    s.connection.close();
    s.connection = MidiConnection{kind, std::move(port)};
    s.connected_id = device.id;
    s.connected_name = device.name;
    s.connected_transport = device.transport;
  });
  // When the lock is poisoned, the port is wrapped in a connection and closed quietly before the
  // error returns.
  if (!stored) {
    MidiConnection unstored{kind, std::move(port)};
    close_quietly(unstored);
    return fail(stored.error());
  }
  EventSink::emit_status(app,
                         {std::string(kStatusConnected), true, device.id, device.name, device.transport, std::nullopt});
  return ConnectionFacts{true, device.id, device.name, device.transport};
}

}  // namespace tv::midi_input
