// Connecting a Bluetooth LE MIDI instrument: opening the device, finding the MIDI characteristic, subscribing to its
// notifications, storing the link, and turning each notification into note events.
#include "common/log.hpp"
#include "common/text.hpp"
#include "midi_input/ble_gatt.hpp"
#include "midi_input/ble_packet.hpp"
#include "midi_input/device_rules.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// Native timestamps count 100-nanosecond ticks, so 10,000 of them make one millisecond.
constexpr std::int64_t kTicksPerMs = 10'000;

// The runtime's Bluetooth LE connection. Closing (or dropping) it removes the handler first, then closes the device.
class BleLink final : public InputPort {
 public:
  explicit BleLink(std::unique_ptr<BleDevice> device) : device_(std::move(device)) {}
  ~BleLink() override { close(); }
  BleDevice& device() { return *device_; }
  void set_token(std::int64_t token) { token_ = token; }
  // The device is moved out first, so a second call, such as the destructor's after an explicit
  // close, returns at once. Errors from removing the handler or closing are swallowed, so close
  // never throws.
  void close() override {
    if (!device_) return;
    auto device = std::move(device_);
    try {
      // The handler is removed only when one was added, and always before the device closes.
      if (token_) device->remove_value_handler(*token_);
      device->close();
    } catch (...) {
    }
  }

 private:
  std::unique_ptr<BleDevice> device_;
  // Set only after add_value_handler succeeds; empty means there is no handler to remove.
  std::optional<std::int64_t> token_;
};

// Strips the BLE prefix when present, then the surrounding white space; an id that is only the
// prefix yields an empty string.
std::string raw_device_id(std::string_view id) {
  if (id.size() >= kBlePrefix.size() && has_ble_prefix(id)) id.remove_prefix(kBlePrefix.size());
  return std::string(text::trim_white_space(id));
}

// Renders the connection state for the log; a state that could not be read shows as "<err>".
std::string connection_word(const std::optional<bool>& connected) {
  if (!connected) return "<err>";
  return *connected ? "BluetoothConnectionStatus(1)" : "BluetoothConnectionStatus(0)";
}

// Opens by raw id first. Only when that fails does it look for a Bluetooth address in the id and
// open by address; all failure paths return the same error text.
Result<std::unique_ptr<BleDevice>> open_device(Platform& platform, const std::string& raw_id) {
  auto by_id = platform.open_ble_by_id(raw_id);
  if (by_id) {
    log::info(kMidiTarget, "BLE-MIDI open resolved via=id raw_device_id={}", raw_id);
    return by_id;
  }
  log::warn(kMidiTarget, "BLE-MIDI open via=id failed raw_device_id={} err={}", raw_id, by_id.error());
  std::string unable = "Unable to open BLE MIDI device " + raw_id;
  auto address_text = bluetooth_address_from_id(raw_id);
  if (!address_text) return fail(unable);
  // The address text's colons are dropped and the rest is read as hex: "01:02:03:04:05:06" becomes
  // 0x010203040506, logged as "010203040506" with zero padding to twelve digits.
  std::string digits;
  for (char c : *address_text) {
    if (c != ':') digits += c;
  }
  std::uint64_t address = std::stoull(digits, nullptr, 16);
  std::string shown = fmt::format("{:012x}", address);
  auto by_address = platform.open_ble_by_address(address);
  if (!by_address) {
    log::warn(kMidiTarget, "BLE-MIDI open via=address failed raw_device_id={} address={} err={}", raw_id, shown,
              by_address.error());
    return fail(unable);
  }
  log::info(kMidiTarget, "BLE-MIDI open resolved via=address raw_device_id={} address={}", raw_id, shown);
  return by_address;
}

// Adds entry only when no element has the same id, so the first stored entry for an id is kept.
void add_by_exact_id(std::vector<MidiDevice>& list, const MidiDevice& entry) {
  for (const auto& d : list) {
    if (d.id == entry.id) return;
  }
  list.push_back(entry);
}

}  // namespace

Result<ConnectionFacts> MidiInput::connect_ble(AppHandle& app, const MidiDevice& device) {
  std::string raw_id = raw_device_id(device.id);
  // An id that is empty after stripping is rejected before any platform call.
  if (raw_id.empty()) return fail("Empty BLE MIDI device id");
  const std::string& id = device.id;
  const std::string& name = device.name;
  // Emits an error status event for the device, then fails with the same text.
  auto status_error = [&](const std::string& text) -> Result<ConnectionFacts> {
    EventSink::emit_status(app, {std::string(kStatusError), false, id, name, device.transport, text});
    return fail(text);
  };
  // Only a not-found result emits an error status; a failed query returns its error without one.
  auto gatt_failure = [&](const GattFound& found) {
    return found.missing ? status_error(found.error) : Result<ConnectionFacts>(fail(found.error));
  };
  log::info(kMidiTarget, "BLE-MIDI connect begin id={} name={} raw_device_id={}", id, name, raw_id);
  auto opened = open_device(*platform_, raw_id);
  if (!opened) return fail(opened.error());
  // From here the link owns the device, so each early return below drops the link, which removes
  // any added handler and closes the device.
  auto link = std::make_unique<BleLink>(std::move(*opened));
  BleDevice& ble = link->device();
  log::info(kMidiTarget, "BLE-MIDI connect opened id={} ui_name={} runtime_name={} connection_status={}", id, name,
            ble.name().value_or(name), connection_word(ble.connected()));

  auto service = find_gatt_attribute(
      kMidiService, [&](const auto& uuid) { return ble.services(uuid); }, id, name);
  if (!service.attribute) return gatt_failure(service);
  // The characteristic is searched only within the service found above.
  auto characteristic = find_gatt_attribute(
      kMidiCharacteristic, [&](const auto& uuid) { return ble.characteristics(*service.attribute, uuid); }, id, name);
  if (!characteristic.attribute) return gatt_failure(characteristic);
  const GattAttribute& chr = *characteristic.attribute;

  // The handler is added before subscribing so that no notification arriving right after
  // subscription is missed; its token is stored at once so the link can remove it.
  auto token = ble.add_value_handler(chr, ble_receive_handler(app, device));
  if (!token) return fail(token.error());
  link->set_token(*token);
  log::info(kMidiTarget, "BLE-MIDI connect notify-handler-added id={} name={} token={}", id, name, *token);
  auto subscribed = ble.subscribe(chr);
  // A failed call returns its error plainly, while a call that completes with a non-success GATT
  // status is reported below as an error status.
  if (!subscribed) return fail(subscribed.error());
  log::info(kMidiTarget, "BLE-MIDI connect notify-subscribe id={} name={} status={}", id, name,
            gatt_status_text(*subscribed));
  if (*subscribed != GattStatus::Success) {
    return status_error(
        fmt::format("BLE-MIDI notify subscription failed for {} ({})", name, gatt_status_text(*subscribed)));
  }
  log::info(kMidiTarget, "BLE-MIDI connect ready id={} name={} connection_status={}", id, name,
            connection_word(ble.connected()));
  return store_ble_link(app, device, std::move(link));
}

Result<ConnectionFacts> MidiInput::store_ble_link(AppHandle& app, const MidiDevice& device,
                                                  std::unique_ptr<InputPort> link) {
  // Inside the runtime state, the old connection is closed before the new link replaces it, and
  // the device is recorded in both lists without duplicate ids.
  auto stored = runtime_.with([&](RuntimeState& s) {
    s.connection.close();
    s.connection = MidiConnection{ConnectionKind::Ble, std::move(link)};
    s.connected_id = device.id;
    s.connected_name = device.name;
    s.connected_transport = device.transport;
    // The pinned entry is given the name the caller passed in.
    MidiDevice kept = pinned_ble_device(device.id, device.name);
    kept.name = device.name;
    add_by_exact_id(s.devices, kept);
    add_by_exact_id(s.ble_cache, kept);
  });
  // When the state could not be updated, the link, if still held here, is dropped, which closes
  // its device.
  if (!stored) {
    link.reset();
    return fail(stored.error());
  }
  log::info(kMidiTarget, "BLE-MIDI connected: id={} name={} service={} characteristic={}", device.id, device.name,
            kMidiServiceUuid, kMidiCharacteristicUuid);
  EventSink::emit_status(app,
                         {std::string(kStatusConnected), true, device.id, device.name, device.transport, std::nullopt});
  return ConnectionFacts{true, device.id, device.name, device.transport};
}

MessageHandler MidiInput::ble_receive_handler(AppHandle& app, const MidiDevice& device) {
  // The handler keeps raw pointers to the app, the event sink and the platform, so each must
  // outlive it; the device itself is copied in.
  return [app = &app, sink = &events_, platform = platform_.get(), device](const RawMessage& m) {
    // Notifications without bytes are ignored.
    if (!m.bytes) return;
    std::uint64_t timestamp_ms = platform->wall_ms();
    // The native timestamp is used only when it amounts to at least one millisecond. For example,
    // 25,000,000 ticks give 2,500 ms, while 5,000 ticks fall back to platform->wall_ms().
    if (m.timestamp_100ns && *m.timestamp_100ns >= kTicksPerMs) {
      timestamp_ms = static_cast<std::uint64_t>(*m.timestamp_100ns / kTicksPerMs);
    }
    auto notes = parse_ble_midi_packet(*m.bytes);
    log::info(kMidiTarget, "BLE-MIDI packet received id={} name={} raw_len={} parsed_events={}", device.id, device.name,
              m.bytes->size(), notes.size());
    // Every note in one packet shares the same timestamp but gets its own sequence number.
    for (const auto& n : notes) {
      log::info(kMidiTarget, "BLE-MIDI decoded id={} name={} event_type={} note={} velocity={}", device.id, device.name,
                n.event_type, n.note, n.velocity);
      MidiInputEvent e{.seq = sink->next_seq(),
                       .note = n.note,
                       .velocity = n.velocity,
                       .timestamp_ms = timestamp_ms,
                       .native_timestamp_100ns = m.timestamp_100ns,
                       .event_type = std::string(n.event_type),
                       .device_id = device.id,
                       .device_name = device.name,
                       .transport = device.transport};
      sink->emit_input_event(*app, e);
    }
  };
}

}  // namespace tv::midi_input
