// The folder's instrumentation: role presence, tracks per role, programs, role statistics and recurring role sets.
#include <algorithm>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// A missing key yields a value-initialized entry: 0 for counts and zeroed sums for role totals.
template <class Map>
auto count_of(const Map& map, const std::string& key) -> typename Map::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// Shares divide by the total over all programs, not only the eight kept; the stable sort leaves
// ties in map order, that is by ascending program number.
std::vector<InstrumentProgramStatV1> top_programs(const std::map<std::uint8_t, std::uint32_t>& programs) {
  std::vector<std::pair<std::uint8_t, std::uint32_t>> entries(programs.begin(), programs.end());
  double total = 0;
  for (const auto& e : entries) total += e.second;
  if (total == 0) total = 1;
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return program_count_order(a.first, a.second, b.first, b.second);
  });
  std::vector<InstrumentProgramStatV1> items;
  for (std::size_t i = 0; i < entries.size() && i < 8; ++i) {
    items.push_back({entries[i].first, entries[i].second, std::clamp(entries[i].second / total, 0.0, 1.0)});
  }
  return items;
}

// With f 10, 3 files holding the role and 5 tracks, present_ratio is 0.3 and tracks per present
// file 5 / 3 ≈ 1.67; other means are per track and 0 when the role has no tracks.
InstrumentRoleStatsV1 role_stats(const InstrumentRoleSums& s, double f) {
  InstrumentRoleStatsV1 r;
  double t = double(s.tracks), p = double(s.files);
  r.present_ratio = std::clamp(p / f, 0.0, 1.0);
  r.files_present = std::uint32_t(s.files);
  r.tracks_total = std::uint32_t(s.tracks);
  r.avg_tracks_per_present_file = s.files == 0 ? 0 : t / p;
  auto per_track = [&](double sum) { return s.tracks == 0 ? 0.0 : sum / t; };
  r.avg_pitch = per_track(s.avg_pitch_sum);
  r.avg_pitch_min = per_track(s.pitch_min_sum);
  r.avg_pitch_max = per_track(s.pitch_max_sum);
  r.avg_range_semitones = per_track(s.range_sum);
  r.density_notes_per_bar = per_track(s.density_sum);
  r.monophony_ratio = per_track(s.monophony_sum);
  r.avg_note_beats = per_track(s.note_beats_sum);
  r.activity_ratio = per_track(s.activity_sum);
  return r;
}

// Splits on '|' keeping empty pieces: "a||b" gives "a", "", "b", and an empty key gives one empty
// string.
std::vector<std::string> split_key(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = key.find('|', start);
    parts.push_back(key.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// Each distinct role's presence ratio is weighted by its file count (at least 1): lead in 8 of 10
// files and bass in 2 give (0.8 × 8 + 0.2 × 2) / 10 = 0.68.
double presence_mean(const std::vector<std::string>& roles, const RoleSetAccumulator& acc, double f) {
  double sum = 0, weights = 0;
  std::vector<std::string> seen;
  for (const std::string& name : roles) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    double files = double(count_of(acc.role_files, name));
    double w = std::max(files, 1.0);
    sum += std::clamp(files / f, 0.0, 1.0) * w;
    weights += w;
  }
  return weights > 0 ? sum / weights : 0;
}

}  // namespace

// One occurrence gives 0.1, two 0.45, six 0.725, and ten or more 1.
double role_set_count_confidence(std::uint64_t c) {
  if (c == 0) return 0;
  if (c == 1) return 0.1;
  if (c >= 10) return 1;
  return std::min(1.0, 0.45 + 0.55 * double(c - 2) / 8.0);
}

// Every role in kRoleTable gets entries, zero when never seen; a folder with no files uses f 1, so
// every ratio is 0.
MidiInstrumentationProfileV1 build_instrumentation_profile(const RoleSetAccumulator& acc) {
  MidiInstrumentationProfileV1 out;
  double f = acc.files == 0 ? 1.0 : double(acc.files);
  for (std::string_view view : kRoleTable) {
    std::string role(view);
    out.roles_presence_ratio[role] = std::clamp(double(count_of(acc.role_files, role)) / f, 0.0, 1.0);
    out.avg_tracks_per_role[role] = double(count_of(acc.role_tracks, role)) / f;
    auto programs = acc.role_programs.find(role);
    out.top_programs_by_role[role] =
        programs == acc.role_programs.end() ? std::vector<InstrumentProgramStatV1>{} : top_programs(programs->second);
    out.role_stats[role] = role_stats(count_of(acc.role_sums, role), f);
  }
  std::vector<RoleSetCount> sets;
  for (const auto& [key, count] : acc.role_sets) sets.push_back({key, count});
  std::stable_sort(sets.begin(), sets.end(), role_set_order);
  // At most 12 role sets, ranked by role_set_order, with stable ties.
  for (std::size_t i = 0; i < sets.size() && i < 12; ++i) {
    InstrumentRoleSetItemV1 item;
    item.roles = split_key(sets[i].key);
    item.count = sets[i].count;
    item.ratio = std::clamp(double(item.count) / f, 0.0, 1.0);
    // The weights add up to 1, so with ratio 0.3, count 3 (0.5125) and presence 0.68 the
    // confidence is 0.066 + 0.256 + 0.190 ≈ 0.51.
    item.confidence = std::clamp(
        0.22 * item.ratio + 0.5 * role_set_count_confidence(item.count) + 0.28 * presence_mean(item.roles, acc, f), 0.0,
        1.0);
    out.top_role_sets.push_back(std::move(item));
  }
  return out;
}

}  // namespace tv::midi_style
