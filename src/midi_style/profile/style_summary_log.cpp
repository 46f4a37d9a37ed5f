// Console lines of an analysis: each file's arrangement and the summary of what the folder taught.
#include <algorithm>
#include <cstdio>
#include <string>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

constexpr const char* kArrangement = "[tv-midi-style][arrangement] ";

// Formats with snprintf and a run-time precision, so fixed(2.345, 1) gives a one-decimal string;
// output longer than the 64-byte buffer is cut off.
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string joined(const std::vector<std::string>& names, const char* sep) {
  // An empty list prints as "none", so a file with no principal role shows featured=none.
  if (names.empty()) return "none";
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? sep : "") + names[i];
  return out;
}

// An absent controller mean prints as n/a instead of a number.
std::string controller_text(const std::optional<double>& v) { return v ? fixed(*v, 1) : "n/a"; }

// Joins, in record order, the roles whose importance_class equals cls exactly;
// file_arrangement_lines asks for "principal" and "texture".
std::string class_names(const std::vector<RoleFileMeasures>& records, const char* cls) {
  std::vector<std::string> names;
  for (const auto& r : records) {
    if (r.importance_class == cls) names.push_back(r.role);
  }
  return joined(names, "+");
}

std::string detail_line(const std::string& rel_path, const RoleFileMeasures& r) {
  return kArrangement + rel_path + " :: role=" + r.role + " tracks=" + std::to_string(r.track_count) +
         " det_conf=" + fixed(r.role_confidence, 2) + " (" + confidence_word(r.role_confidence) +
         ") rank=" + r.importance_class + " importance=" + fixed(r.importance_share, 3) +
         " vel(avg/med/max)=" + fixed(r.velocity_avg, 1) + "/" + fixed(r.velocity_median, 1) + "/" +
         fixed(r.velocity_max, 1) + " cc7=" + controller_text(r.cc7_mean) + " cc11=" + controller_text(r.cc11_mean) +
         " pan=" + controller_text(r.pan_mean) + " activity=" + fixed(r.activity, 3) +
         " density=" + fixed(r.density_notes_per_bar, 2) + " dur=" + fixed(r.note_beats, 2) +
         " long_short=" + fixed(r.long_short_ratio, 2) + " poly=" + fixed(r.polyphony, 2);
}

// Shows at most the first five items, each as its roles joined by '+', its ratio as a whole
// percent and its confidence with a word, e.g. ratio 0.25 and confidence 0.6 give "(25% |
// conf=0.60 medium)".
template <class Item>
std::string item_texts(const std::vector<Item>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < 5; ++i) {
    if (i > 0) out += ", ";
    out += joined(items[i].roles, "+") + " (" + fixed(items[i].ratio * 100, 0) +
           "% | conf=" + fixed(items[i].confidence, 2) + " " + confidence_word(items[i].confidence) + ")";
  }
  return out;
}

// A role missing from the map yields a value-initialised T, so its ratios and confidences print as
// zeros.
template <class T>
T entry_or_zero(const RoleMap<T>& map, const std::string& role) {
  auto it = map.find(role);
  return it == map.end() ? T{} : it->second;
}

std::string with_word(double c) { return fixed(c, 2) + " (" + confidence_word(c) + ")"; }

}  // namespace

// Thresholds are inclusive lower bounds: 0.78 and above is high, 0.55 up to 0.78 is medium, 0.3 up
// to 0.55 is low, and anything lower is very_low; so 0.55 reads medium and 0.549 reads low.
const char* confidence_word(double c) {
  if (c >= 0.78) return "high";
  if (c >= 0.55) return "medium";
  if (c >= 0.3) return "low";
  return "very_low";
}

// Returns a header line followed by one detail line per record, in record order.
std::vector<std::string> file_arrangement_lines(const std::string& rel_path,
                                                const std::vector<RoleFileMeasures>& records) {
  std::vector<std::string> roles;
  // Each role is repeated once per track, so bass with two tracks and lead with one yield two bass
  // entries and one lead entry before the sort by role_name_order.
  for (const auto& r : records) roles.insert(roles.end(), r.track_count, r.role);
  std::stable_sort(roles.begin(), roles.end(), role_name_order);
  std::vector<std::string> lines{kArrangement + rel_path + " => " + joined(roles, "+") + " | featured=" +
                                 class_names(records, "principal") + " | texture=" + class_names(records, "texture")};
  for (const auto& r : records) lines.push_back(detail_line(rel_path, r));
  return lines;
}

// Top role sets and arrangement variants are printed only when present, the confidence summary
// line always, then one line per listed role.
std::vector<std::string> learned_style_lines(const MidiStyleProfileV1& p) {
  std::vector<std::string> lines;
  const std::string label = "'" + p.label + "'";
  const auto& mix = p.arrangement_mix_v1;
  if (!p.instrumentation_v1.top_role_sets.empty()) {
    lines.push_back("[tv-midi-style][instrumentation] learned top role sets for " + label + " => " +
                    item_texts(p.instrumentation_v1.top_role_sets));
  }
  if (!mix.top_arrangement_variants.empty()) {
    lines.push_back("[tv-midi-style][arrangement] learned top arrangement variants for " + label + " => " +
                    item_texts(mix.top_arrangement_variants));
  }
  lines.push_back("[tv-midi-style][arrangement][confidence] summary " + label + " :: sample_count=" +
                  std::to_string(mix.sample_count) + " analyzed_tracks=" + std::to_string(mix.analyzed_tracks_count) +
                  " global=" + with_word(mix.confidence_global) +
                  " variants=" + with_word(mix.confidence_arrangement_variants) +
                  " required_optional=" + with_word(mix.confidence_required_optional_roles));
  // Only these eight roles are summarised, in this order; a role lacking either importance or
  // velocity statistics is skipped, while missing rank or confidence entries print as zeros.
  for (const char* role : {"lead", "drums", "bass", "chords_comp", "guitar", "pad", "strings", "brass"}) {
    auto importance = mix.role_importance_stats.find(role);
    auto velocity = mix.role_velocity_stats.find(role);
    if (importance == mix.role_importance_stats.end() || velocity == mix.role_velocity_stats.end()) continue;
    auto rank = entry_or_zero(mix.role_rank_stats, role);
    auto conf = entry_or_zero(mix.role_confidence_v1, role);
    const auto& v = velocity->second;
    lines.push_back("[tv-midi-style][arrangement] summary " + label + " :: role=" + role +
                    " importance=" + fixed(importance->second.mean, 3) +
                    " vel(avg/med/max)=" + fixed(v.avg_velocity, 1) + "/" + fixed(v.median_velocity, 1) + "/" +
                    fixed(v.max_velocity, 1) + " principal=" + fixed(rank.principal_ratio, 2) +
                    " support=" + fixed(rank.support_ratio, 2) + " texture=" + fixed(rank.texture_ratio, 2) +
                    " conf(det/vel/act/cc7/cc11/pan/imp)=" + fixed(conf.confidence_role_detection, 2) + "/" +
                    fixed(conf.confidence_velocity_stats, 2) + "/" + fixed(conf.confidence_activity_stats, 2) + "/" +
                    fixed(conf.confidence_cc7_stats, 2) + "/" + fixed(conf.confidence_cc11_stats, 2) + "/" +
                    fixed(conf.confidence_pan_stats, 2) + "/" + fixed(conf.confidence_importance_stats, 2));
  }
  return lines;
}

}  // namespace tv::midi_style
