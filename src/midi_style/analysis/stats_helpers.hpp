#pragma once
// Statistics helpers and sort orders of the style analysis. Every order is a strict comes-before predicate for a
// stable sort; orders on doubles are total: a NaN sorts after every number and never breaks a sort.
#include "midi_style/analysis/analysis_types.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::midi_style {

// Ascending, NaN last.
inline bool double_ascending(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}
// Descending (highest first), NaN last.
inline bool double_descending(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a > b;
}

// Linear-interpolation quantile (Hyndman and Fan type 7); 0 for an empty list.
double quantile(std::vector<double> values, double q);

// Time-weighted mean number of sounding notes while at least one sounds, in 1..32; 0 for no notes.
double mean_polyphony(const std::vector<MidiAnalysisNote>& notes);

// Whole seconds since 1970-01-01 UTC as decimal text; "0" before that.
std::string utc_seconds_string();
std::string utc_seconds_string(std::int64_t seconds_since_epoch);

// Canonical place of an instrument role name; 99 for any other text.
std::uint32_t role_order(std::string_view role);
bool role_name_order(std::string_view a, std::string_view b);

// Number of "|"-separated pieces of a role-set key; 0 for a blank key.
std::size_t key_role_count(std::string_view key);

// Count descending, then more pieces first, then key in byte order.
bool key_count_order(std::string_view key_a, std::uint32_t count_a, std::string_view key_b, std::uint32_t count_b);

struct RoleSetCount {
  std::string key;
  std::uint32_t count = 0;
};
inline bool role_set_order(const RoleSetCount& a, const RoleSetCount& b) {
  return key_count_order(a.key, a.count, b.key, b.count);
}
// For any record with `key` and `count` (the arrangement variants).
template <class Variant>
bool variant_order(const Variant& a, const Variant& b) {
  return key_count_order(a.key, a.count, b.key, b.count);
}

// (role name, count): count descending, then role_order ascending.
bool role_count_order(std::string_view role_a, std::uint32_t count_a, std::string_view role_b, std::uint32_t count_b);
// (program, count): count descending, then program ascending.
bool program_count_order(std::uint8_t program_a, std::uint32_t count_a, std::uint8_t program_b, std::uint32_t count_b);

// Component-wise byte order of paths: a path that is a proper beginning of another comes first.
bool path_order(std::string_view a, std::string_view b);
void sort_paths_small(std::vector<std::string>& paths);

inline bool note_order(const MidiAnalysisNote& a, const MidiAnalysisNote& b) {
  return a.start_tick != b.start_tick ? a.start_tick < b.start_tick : a.pitch < b.pitch;
}
inline bool note_start_order(const MidiAnalysisNote& a, const MidiAnalysisNote& b) {
  return a.start_tick < b.start_tick;
}
void sort_spans_by_start(std::vector<MidiAnalysisNote>& notes);

inline bool candidate_order(const MidiLeadCandidate& a, const MidiLeadCandidate& b) {
  return double_descending(a.score, b.score);
}
void sort_candidates(std::vector<MidiLeadCandidate>& candidates);

inline bool role_score_order(const MidiRoleScore& a, const MidiRoleScore& b) {
  return double_descending(a.score, b.score);
}
void sort_role_scores(std::vector<MidiRoleScore>& scores);

// Stable by tick, for tempo and time-signature entries.
template <class Entry>
void sort_by_tick(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tick < b.tick; });
}

// Share of the ticks from 0 to the latest note end that at least one note covers; 0 for no notes.
double track_activity_ratio(const std::vector<MidiAnalysisNote>& notes);

// End tick of a note, saturating at the largest tick.
inline std::uint64_t note_end(const MidiAnalysisNote& n) {
  std::uint64_t end = n.start_tick + n.dur_ticks;
  return end < n.start_tick ? UINT64_MAX : end;
}

}  // namespace tv::midi_style
