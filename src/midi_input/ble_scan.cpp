// The unpaired Bluetooth LE endpoint scan and the background scan thread the list command starts.
#include "midi_input/ble_scan.hpp"

#include <algorithm>

#include "common/log.hpp"
#include "common/text.hpp"
#include "midi_input/device_rules.hpp"
#include "midi_input/refresh_records.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// Appears in every progress line of this scan, so they can be picked out from other refresh
// records.
constexpr std::string_view kTag = "unpaired";
constexpr std::string_view kScanSource = "list-command-bg";
// The minimum gap between the starts of two background scans.
constexpr std::uint64_t kScanCooldownMs = 15'000;
// Matched as substrings of the trimmed, lowercased name, so "Studio MIDI Keys" passes through
// "midi".
constexpr std::string_view kMidiNameHints[] = {"midi", "carry-on", "carry on", "dwi"};

// An absent flag reads "err", so a log line still shows which pairing flag the system could not
// report.
std::string_view flag_word(const std::optional<bool>& value) {
  if (!value) return "err";
  return *value ? "true" : "false";
}

std::string pairing_text(const BleEndpoint& e) {
  if (const auto* error = std::get_if<std::string>(&e.pairing)) return "pairing=err:" + *error;
  const auto& p = std::get<BlePairing>(e.pairing);
  return fmt::format("paired={} can_pair={}", flag_word(p.paired), flag_word(p.can_pair));
}

// A device counts as a BLE entry by its exact-case id prefix or by a transport source beginning
// with "ble-midi".
bool is_ble_entry(const MidiDevice& d) { return has_ble_prefix(d.id) || is_ble_device(d); }

}  // namespace

std::string ble_endpoint_name(const BleEndpoint& endpoint) {
  if (endpoint.name && !text::trim_white_space(*endpoint.name).empty()) return *endpoint.name;
  return "BLE MIDI Device";
}

bool has_midi_name_hint(std::string_view name) {
  std::string lowered = text::ascii_lower(text::trim_white_space(name));
  for (auto hint : kMidiNameHints) {
    if (lowered.find(hint) != std::string::npos) return true;
  }
  return false;
}

// The endpoints are walked twice: the first pass fails the whole scan on the first unreadable id
// before anything is accepted, and the second dedups, filters and converts them.
Result<std::vector<MidiDevice>> scan_ble_midi(Platform& platform, RefreshRecords& records) {
  auto answer = platform.ble_scan();
  if (!answer) return fail(answer.error());
  records.add("BLE scan [{}] selector={}", kTag, answer->selector);
  const auto& endpoints = answer->endpoints;
  records.add("BLE scan [{}] raw_count={}", kTag, endpoints.size());
  for (const auto& e : endpoints) {
    if (!e.id) return fail(e.id.error());
    // Candidate lines are built only when Info is enabled, because each needs the name and pairing
    // text formatted.
    if (log::enabled(log::Level::Info)) {
      records.add("BLE scan [{}] candidate id={} name={} {}", kTag, *e.id, ble_endpoint_name(e), pairing_text(e));
    }
  }
  records.add("BLE scan total raw candidates before dedup={}", endpoints.size());
  std::vector<MidiDevice> accepted;
  std::vector<std::string> seen;
  for (const auto& e : endpoints) {
    if (!e.id) return fail(e.id.error());
    const std::string& id = *e.id;
    std::string name = ble_endpoint_name(e);
    // Duplicates are matched on the exact id and the first endpoint wins; the id is marked seen
    // before the name test, so a rejected id also rejects its later copies.
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
      records.add("BLE scan duplicate skipped id={} name={}", id, name);
      continue;
    }
    seen.push_back(id);
    // A nameless or blank-named endpoint is named "BLE MIDI Device", which contains "midi", so it
    // is always accepted.
    if (!has_midi_name_hint(name)) {
      records.add("BLE scan candidate rejected id={} name={} reason=name-heuristic-no-midi-hint", id, name);
      continue;
    }
    // The stored id is the prefix plus the system id, so "abc" becomes "ble-midi::abc", which is
    // what has_ble_prefix and connect_device look for.
    accepted.push_back(
        {std::string(kBlePrefix) + id, name, MidiTransport::Bluetooth, std::string(kUnpairedHeuristicSource)});
    records.add("BLE scan candidate accepted id={} name={} transport_source={}", id, name, kUnpairedHeuristicSource);
  }
  records.add("BLE scan final accepted_count={}", accepted.size());
  return accepted;
}

Result<std::vector<MidiDevice>> scan_ble_midi(Platform& platform) {
  RefreshRecords records(false);
  return scan_ble_midi(platform, records);
}

// Decides under the runtime lock whether a background scan may start and claims it there, so two
// list commands at once cannot both start one; the scan itself runs on a spawned thread.
Status MidiInput::start_ble_scan_if_due(AppHandle& app) {
  auto decided = runtime_.with([&](RuntimeState& s) {
    std::uint64_t now = platform_->wall_ms();
    bool ble_connected = s.connected_transport == MidiTransport::Bluetooth && s.connected_id &&
                         has_ble_prefix(*s.connected_id) && s.connection.open();
    // Reasons are checked in order: an open Bluetooth connection, a scan still running, then the
    // cooldown. With the last scan at 100000 ms and now at 110000 ms, 10000 < 15000 gives
    // "cooldown"; a clock that went back counts as 0 elapsed, and a stamp of 0 means no scan has
    // run yet.
    std::string_view skip =
        ble_connected        ? "ble-connected"
        : s.scan_in_progress ? "already-in-progress"
        : (s.last_ble_scan_ms != 0 && (now > s.last_ble_scan_ms ? now - s.last_ble_scan_ms : 0) < kScanCooldownMs)
            ? "cooldown"
            : "";
    if (!skip.empty()) {
      // Every list asked within the cooldown is skipped: routine.
      log::debug(kMidiTarget, "BLE background scan skipped source={} reason={}", kScanSource, skip);
      return false;
    }
    s.scan_in_progress = true;
    // The time is stamped when the scan starts, not when it ends, so the cooldown counts from the
    // start.
    s.last_ble_scan_ms = now;
    return true;
  });
  if (!decided) return fail(decided.error());
  // A skipped scan is not an error for the list command.
  if (!*decided) return ok_status();
  auto started = spawn([this, &app] { ble_background_scan(app, std::string(kScanSource)); });
  // When the thread cannot start, the in-progress flag is cleared here; during shutdown this
  // happens without a warning.
  if (!started && stopping()) {
    (void)runtime_.with([](RuntimeState& s) { s.scan_in_progress = false; });
  } else if (!started) {
    // Nothing else would end the scan's in-progress state, and no scan would ever run again.
    log::warn(kMidiTarget, "BLE background scan thread failed to start source={} err={}", kScanSource, started.error());
    (void)runtime_.with([](RuntimeState& s) { s.scan_in_progress = false; });
  }
  return ok_status();
}

// Runs on the spawned thread: it scans, replaces the BLE part of the device list with the result,
// applies that list, then clears the in-progress flag.
void MidiInput::ble_background_scan(AppHandle& app, const std::string& source) {
  RefreshRecords records(true);
  records.add("BLE background scan begin source={}", source);
  auto scanned = scan_ble_midi(*platform_, records);
  if (stopping()) return;  // the program ends: what the scan found is told to no one
  // The failure text, or none on success, goes to failure_is_new; a failure it reports as new is
  // logged at Warn, any other at Debug.
  bool new_failure =
      failure_is_new(&RuntimeState::ble_failure, scanned ? std::nullopt : std::optional<std::string>(scanned.error()));
  if (!scanned) {
    log::write(new_failure ? log::Level::Warn : log::Level::Debug, kMidiTarget,
               fmt::format("BLE background scan BLE enumeration failed source={} err={}", source, scanned.error()));
  }
  // A failed scan counts as finding nothing, so the BLE entries drop out of the list instead of
  // staying stale.
  std::vector<MidiDevice> result = scanned ? *scanned : std::vector<MidiDevice>{};
  (void)runtime_.with([&](RuntimeState& s) { s.ble_cache = result; });
  std::uint64_t generation = next_generation();
  // The native part is the current devices minus every BLE entry; the scan results are merged
  // after it, so on a clash the native entry wins.
  auto native = runtime_.with([](RuntimeState& s) {
    std::vector<MidiDevice> kept;
    for (const auto& d : s.devices) {
      if (!is_ble_entry(d)) kept.push_back(d);
    }
    return kept;
  });
  auto merged = merge_device_lists(native ? *native : std::vector<MidiDevice>{}, result);
  std::size_t preserved = 0;
  // Counts entries without the exact BLE prefix, which are the native devices that survived the
  // merge.
  for (const auto& d : merged) preserved += has_ble_prefix(d.id) ? 0 : 1;
  records.add("BLE background scan done source={} device_count={} ble_count={} native_preserved_count={}", source,
              merged.size(), result.size(), preserved);
  // Starts true; apply_device_list gets its address, and records.finish receives whatever it holds
  // afterwards.
  bool changed = true;
  (void)apply_device_list(app, merged, source, generation, &changed);
  records.finish(changed);
  // Clearing the in-progress flag comes last, so no new scan can start while this one is still
  // applying its list.
  commit_ble_scan_result(result);
}

// Under one lock, it clears the flag, stamps the cache time and stores the result again.
void MidiInput::commit_ble_scan_result(const std::vector<MidiDevice>& result) {
  std::uint64_t now = platform_->wall_ms();
  (void)runtime_.with([&](RuntimeState& s) {
    s.scan_in_progress = false;
    s.ble_cache_updated_ms = now;
    s.ble_cache = result;
  });
}

}  // namespace tv::midi_input
