// Building the device list from both enumerations and the known Bluetooth LE devices, and making it current.
#include "common/log.hpp"
#include "common/text.hpp"
#include "midi_input/device_rules.hpp"
#include "midi_input/refresh_records.hpp"
#include "midi_input/runtime.hpp"
#include "midi_input/text.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// An empty legacy enumeration is asked again up to three times in all, so it costs at most two 180
// ms sleeps (360 ms) before an empty list is accepted.
constexpr int kLegacyTries = 3;
constexpr std::uint32_t kLegacyRetryMs = 180;
// Stands in for a legacy port whose name came back absent; it then serves as both the id and the
// name.
constexpr std::string_view kUnknownInput = "Unknown MIDI Input";
// The one refresh of a run that is never routine: its records show what the system offered at start.
constexpr std::string_view kStartupSource = "startup";

std::string_view source_or_unknown(const MidiDevice& d) {
  return d.transport_source ? std::string_view(*d.transport_source) : "unknown";
}

// The first entry for an id wins, so the order of the calls sets precedence.
void add_unless_listed(std::vector<MidiDevice>& list, const MidiDevice& d) {
  for (const auto& e : list) {
    if (e.id == d.id) return;
  }
  list.push_back(d);
}

// True only for a Bluetooth connection whose id has at least 10 characters and the BLE prefix.
bool connected_ble_id(const RuntimeState& s) {
  return s.connected_transport == MidiTransport::Bluetooth && s.connected_id && s.connected_id->size() >= 10 &&
         has_ble_prefix(*s.connected_id);
}

// Matches by exact id or by name ignoring ASCII case; an absent or empty stored id or name never
// matches, so a connection with neither counts as gone.
bool still_listed(const RuntimeState& s, const std::vector<MidiDevice>& list) {
  for (const auto& d : list) {
    if (s.connected_id && !s.connected_id->empty() && d.id == *s.connected_id) return true;
    if (s.connected_name && !s.connected_name->empty() && text::equals_ignoring_ascii_case(d.name, *s.connected_name)) {
      return true;
    }
  }
  return false;
}

// What an apply decided under the lock, carried out after it is released.
struct ApplyOutcome {
  bool stale = false;
  std::uint64_t applied_generation = 0;
  bool changed = false;
  bool forced = false;
  MidiConnection taken;
  MidiStatusPayload disconnected;
};

}  // namespace

// A machine without a sequencer fails the native enumeration on every poll, one without Bluetooth every scan: the
// warning is written when the reason first appears (or changes, or comes back after a success) and its repeats go
// to Debug.
bool MidiInput::failure_is_new(std::optional<std::string> RuntimeState::*last,
                               const std::optional<std::string>& reason) {
  // Storing the reason also stores the absence of one on success, so the next failure counts as
  // new; e.g. reasons "A", "A", none, "A" give Warn, Debug, nothing, Warn.
  auto is_new = runtime_.with([&](RuntimeState& s) {
    bool fresh = reason && s.*last != reason;
    s.*last = reason;
    return fresh;
  });
  // When the runtime lock fails, the failure is treated as new so the warning is not lost.
  return !is_new || *is_new;
}

std::vector<MidiDevice> MidiInput::native_list(RefreshRecords& records) {
  auto ports = platform_->native_ports();
  // Called on success too, with no reason, to clear the stored one.
  bool new_failure =
      failure_is_new(&RuntimeState::native_failure, ports ? std::nullopt : std::optional<std::string>(ports.error()));
  if (!ports) {
    log::write(new_failure ? log::Level::Warn : log::Level::Debug, kMidiTarget,
               fmt::format("Native MIDI enumeration failed, listing legacy WinMM ports only: {}", ports.error()));
    // The native part of the list is empty, and the legacy enumeration alone fills it.
    return {};
  }
  std::vector<MidiDevice> list;
  for (const auto& port : *ports) {
    auto decision = native_transport(port);
    list.push_back({text::lossy_utf8(port.id), text::lossy_utf8(port.name), decision.transport, decision.source});
    const auto& d = list.back();
    records.add("Native MIDI discovered: id={} name={} transport={} source={}", d.id, d.name,
                transport_word(d.transport), decision.source);
  }
  records.add("Native MIDI enumeration count={}", list.size());
  return list;
}

std::vector<MidiDevice> MidiInput::legacy_list(RefreshRecords& records) {
  std::vector<std::optional<std::string>> names;
  int attempt = 1;
  for (;; ++attempt) {
    names = platform_->legacy_port_names();
    // `attempt` ends as the number of tries used and goes into the count record.
    if (!names.empty() || attempt == kLegacyTries) break;
    platform_->sleep_ms(kLegacyRetryMs);
  }
  std::vector<MidiDevice> list;
  for (const auto& raw : names) {
    std::string name = text::lossy_utf8(raw.value_or(std::string(kUnknownInput)));
    // Legacy ports carry only a name, so it is given as both the id and the name.
    auto decision = classify_transport(name, name);
    // The "legacy:" prefix shows in the logs which enumeration made the classification.
    list.push_back({name, name, decision.transport, "legacy:" + decision.source});
    records.add("Legacy MIDI discovered: id={} name={} transport={} source={}", name, name,
                transport_word(decision.transport), *list.back().transport_source);
  }
  records.add("Legacy MIDI enumeration count={} attempt={}", list.size(), attempt);
  return list;
}

std::vector<MidiDevice> MidiInput::ble_candidates() {
  std::vector<MidiDevice> out;
  (void)runtime_.with([&](RuntimeState& s) {
    // The connected Bluetooth device goes first, so it wins over cached or listed entries that
    // have the same id.
    if (connected_ble_id(s)) out.push_back(pinned_ble_device(*s.connected_id, s.connected_name));
  });
  (void)runtime_.with([&](RuntimeState& s) {
    for (const auto& d : s.ble_cache) add_unless_listed(out, d);
    // Bluetooth LE entries of the current list are carried into the next one, since neither
    // enumeration reports them.
    for (const auto& d : s.devices) {
      if (has_ble_prefix(d.id)) add_unless_listed(out, d);
    }
  });
  return out;
}

Result<std::vector<MidiDevice>> MidiInput::refresh(AppHandle& app, std::string_view source) {
  // Taken before enumerating, so a slow refresh that ends after a newer one is recognised as
  // stale; e.g. a poll takes 5, a watcher event takes 6 and applies first, then the poll's apply
  // sees 5 < 6 and is skipped.
  std::uint64_t generation = next_generation();
  RefreshRecords records(source != kStartupSource);
  // No scan happens here: Bluetooth LE devices come only from ble_candidates().
  records.add("MIDI refresh begin source={} include_ble={}", source, false);
  auto native = native_list(records);
  auto legacy = legacy_list(records);
  auto merged = merge_device_lists(native, legacy);
  records.add("MIDI enumeration summary native_count={} legacy_count={} merged_count={}", native.size(), legacy.size(),
              merged.size());
  auto final_list = merge_device_lists(std::move(merged), ble_candidates());
  records.add("MIDI refresh done source={} include_ble={} device_count={}", source, false, final_list.size());
  // Stays true when the apply fails before deciding, so the held records are then written at Info.
  bool changed = true;
  auto applied = apply_device_list(app, final_list, source, generation, &changed);
  // The held records are flushed before any error is returned, so they are written either way.
  records.finish(changed);
  if (!applied) return fail(applied.error());
  return final_list;
}

Status MidiInput::apply_device_list(AppHandle& app, const std::vector<MidiDevice>& list, std::string_view source,
                                    std::uint64_t generation, bool* changed) {
  auto decided = runtime_.with([&](RuntimeState& s) {
    ApplyOutcome o;
    if (generation < s.applied_generation) {
      o.stale = true;
      o.applied_generation = s.applied_generation;
      return o;
    }
    s.applied_generation = generation;
    // The list is stored even when its signature is unchanged; only the signatures decide whether
    // an update is emitted.
    o.changed = list_signature(s.devices) != list_signature(list);
    s.devices = list;
    if (!s.connection.open() || still_listed(s, list)) return o;
    // A Bluetooth LE connection missing from the list is not dropped: its device is pinned back
    // into the list.
    if (connected_ble_id(s)) {
      MidiDevice pinned = pinned_ble_device(*s.connected_id, s.connected_name);
      bool listed = false;
      for (const auto& d : s.devices) listed = listed || d.id == pinned.id;
      if (!listed) {
        log::info(kMidiTarget, "BLE connected device pinned id={} name={} via {}", pinned.id, pinned.name, source);
        s.devices.push_back(std::move(pinned));
      }
      return o;
    }
    log::info(kMidiTarget, "MIDI device removed, forcing disconnect: id={} name={} via {}", debug_form(s.connected_id),
              debug_form(s.connected_name), source);
    o.forced = true;
    // The connection is only taken out here; it is closed after the lock is released, because the
    // input's handlers take the runtime lock.
    o.taken = std::exchange(s.connection, MidiConnection{});
    // Moves the connected id, name and transport into the status and clears them in the state.
    o.disconnected = {std::string(kStatusDisconnected),
                      false,
                      std::exchange(s.connected_id, std::nullopt),
                      std::exchange(s.connected_name, std::nullopt),
                      std::exchange(s.connected_transport, MidiTransport::Unknown),
                      std::nullopt};
    return o;
  });
  if (!decided) return fail(decided.error());
  ApplyOutcome o = std::move(*decided);
  // A forced disconnect counts as a change, so the refresh records are written at Info.
  if (changed) *changed = o.changed || o.forced;
  if (o.stale) {
    log::info(kMidiTarget, "MIDI device list apply skipped: stale refresh source={} generation={} applied={}", source,
              generation, o.applied_generation);
    return ok_status();
  }
  close_quietly(o.taken);
  if (o.changed) {
    for (const auto& d : list) {
      log::info(kMidiTarget, "MIDI discovered: id={} name={} transport={} source={}", d.id, d.name,
                transport_word(d.transport), source_or_unknown(d));
    }
    app.emit("midi-input-devices-updated", device_list_payload_json(list));
  }
  // The status is emitted only when the dropped connection had an id or a name to report.
  if (o.forced && (o.disconnected.device_id || o.disconnected.device_name)) EventSink::emit_status(app, o.disconnected);
  return ok_status();
}

}  // namespace tv::midi_input
