/*
 * Looks up a GATT service or characteristic by UUID on an opened device, through a caller-supplied
 * query that either filters by UUID or lists everything. find_gatt_attribute tries the filtered
 * list, falls back to the full list while logging each candidate, and reports whether nothing
 * matched or a query failed. The text helpers format values for those log records.
 */
#include "midi_input/ble_gatt.hpp"

#include "common/log.hpp"
#include "common/text.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

// Uppercases ASCII letters only, for log output; an unreadable UUID shows as "<uuid-err>".
std::string upper_uuid(const std::optional<std::string>& uuid) {
  if (!uuid) return "<uuid-err>";
  std::string out = *uuid;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Returns the first attribute whose UUID equals uuid, ignoring ASCII case; attributes with
// unreadable UUIDs, and an unreadable list, never match.
std::optional<GattAttribute> first_match(const std::optional<std::vector<GattAttribute>>& items,
                                         std::string_view uuid) {
  if (!items) return std::nullopt;
  for (const auto& a : *items) {
    if (a.uuid && text::equals_ignoring_ascii_case(*a.uuid, uuid)) return a;
  }
  return std::nullopt;
}

// An unreadable list counts as zero.
std::size_t count_of(const GattList& list) { return list.items ? list.items->size() : 0; }

}  // namespace

std::string gatt_status_text(GattStatus status) {
  return fmt::format("GattCommunicationStatus({})", static_cast<int>(status));
}

std::string describe_attribute(const GattAttribute& a, bool with_props) {
  std::string out = "uuid=" + upper_uuid(a.uuid) + " handle=" + (a.handle ? std::to_string(*a.handle) : "<handle-err>");
  if (with_props) {
    out += " props=" + (a.props ? fmt::format("GattCharacteristicProperties({})", *a.props) : "<props-err>");
  }
  return out;
}

GattFound find_gatt_attribute(const GattTarget& target, const GattQuery& query, const std::string& id,
                              const std::string& name) {
  auto filtered = query(std::string(target.uuid));
  if (!filtered) return {std::nullopt, filtered.error(), false};
  std::size_t filtered_count = count_of(*filtered);
  log::info(kMidiTarget, "BLE-MIDI connect {}(filtered) id={} name={} status={} {}_count={}", target.plural, id, name,
            gatt_status_text(filtered->status), target.kind, filtered_count);
  // The filtered list is still searched by UUID rather than taken as it is.
  auto found = first_match(filtered->items, target.uuid);
  if (!found) {
    // A nullopt UUID asks for every attribute; all candidates are logged before the second search.
    auto all = query(std::nullopt);
    if (!all) return {std::nullopt, all.error(), false};
    // A successful answer without a readable list is an error, not a miss, so missing stays false.
    if (!all->items) return {std::nullopt, "the " + std::string(target.kind) + " list could not be read", false};
    log::info(kMidiTarget, "BLE-MIDI connect {}(all) id={} name={} status={} {}_count={}", target.plural, id, name,
              gatt_status_text(all->status), target.kind, count_of(*all));
    for (const auto& a : *all->items) {
      log::info(kMidiTarget, "BLE-MIDI connect {} candidate id={} name={} {}", target.kind, id, name,
                describe_attribute(a, target.with_props));
    }
    found = first_match(all->items, target.uuid);
  }
  // missing is true only when both queries answered and neither list held a match. For example, a
  // filtered count of 0 and a full list of three unrelated attributes give a not-found text ending
  // in "(filtered_count=0)".
  if (!found) {
    return {std::nullopt,
            fmt::format("BLE-MIDI {} not found for {} (filtered_count={})", target.kind, name, filtered_count), true};
  }
  log::info(kMidiTarget, "BLE-MIDI connect {}-selected id={} name={} {}", target.kind, id, name,
            describe_attribute(*found, target.with_props));
  return {found, {}, false};
}

}  // namespace tv::midi_input
