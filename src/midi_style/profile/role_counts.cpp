// Per-file counting of roles, programs, note statistics and role sets for the folder's instrumentation.
#include <algorithm>
#include <map>
#include <set>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {

// Builds a key for the file's role combination by joining roles with '|' after a stable sort by
// role_name_order, keeping one entry per track. Tracks with role "other" are dropped unless every
// track is "other", so bass, other, lead keeps two roles while two "other" tracks give
// "other|other"; no tracks at all gives "other".
std::string role_set_key(const std::vector<MidiTrackRole>& entries) {
  std::vector<std::string_view> roles;
  bool other_only = std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.role == "other"; });
  for (const MidiTrackRole& e : entries) {
    if (e.role != "other" || other_only) roles.push_back(e.role);
  }
  std::stable_sort(roles.begin(), roles.end(), role_name_order);
  if (roles.empty()) return "other";
  std::string key;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (i > 0) key += '|';
    key += roles[i];
  }
  return key;
}

// Call once per file: files and per-file role counts rise once per call, while track counts and
// sums rise once per track, so a file with three lead tracks adds 3 to role_tracks but 1 to
// role_files.
void count_role_sets(RoleSetAccumulator& acc, const std::vector<MidiTrackRole>& entries) {
  ++acc.files;
  std::set<std::string> file_roles;
  for (const MidiTrackRole& e : entries) {
    ++acc.role_tracks[e.role];
    file_roles.insert(e.role);
    if (e.program) ++acc.role_programs[e.role][*e.program];
    InstrumentRoleSums& s = acc.role_sums[e.role];
    ++s.tracks;
    s.avg_pitch_sum += e.stats.avg_pitch;
    s.pitch_min_sum += double(e.stats.pitch_min);
    s.pitch_max_sum += double(e.stats.pitch_max);
    // The range is clamped at zero, so pitch_min 60 with pitch_max 55 adds 0 rather than a
    // negative span.
    s.range_sum += double(std::max<std::int64_t>(std::int64_t(e.stats.pitch_max) - e.stats.pitch_min, 0));
    s.density_sum += e.stats.density_notes_per_bar;
    s.monophony_sum += e.stats.monophony_ratio;
    s.note_beats_sum += e.stats.avg_note_beats;
    s.activity_sum += e.activity_ratio;
  }
  for (const std::string& role : file_roles) {
    ++acc.role_files[role];
    ++acc.role_sums[role].files;
  }
  ++acc.role_sets[role_set_key(entries)];
}

}  // namespace tv::midi_style
