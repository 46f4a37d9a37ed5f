// How each role of one file is played, how important it is within the file, and the file's arrangement variant.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

struct RoleBias {
  std::string_view role;
  double bias;
};
// This is an additive bias per role on the importance score; any role not listed gets 0.
constexpr RoleBias kRoleBias[] = {
    {"lead", 0.1},        {"drums", 0.03},           {"brass", 0.02}, {"guitar", 0.02},      {"strings", 0.02},
    {"piano_keys", 0.02}, {"synth_arpeggio", -0.03}, {"pad", -0.06},  {"choir_voice", -0.06}};

double role_bias(std::string_view role) {
  for (const RoleBias& b : kRoleBias) {
    if (b.role == role) return b.bias;
  }
  return 0;
}

// Returns the mean of one controller number's values, or none when that controller never appears,
// so a missing controller stays distinct from a mean of zero.
std::optional<double> controller_mean(const std::vector<ControllerEntry>& events, std::uint8_t number) {
  double sum = 0;
  std::size_t n = 0;
  for (const ControllerEntry& e : events) {
    if (e.controller != number) continue;
    sum += e.value;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return sum / double(n);
}

struct RoleGroup {
  std::vector<std::size_t> tracks;
  std::vector<double> confidences;
};

// The std::map orders roles by name, so records come out in that order. Each entry appends its
// track index and confidence at the same position in the two lists.
std::map<std::string, RoleGroup> group_by_role(const std::vector<MidiTrackRole>& entries) {
  std::map<std::string, RoleGroup> groups;
  for (const MidiTrackRole& e : entries) {
    groups[e.role].tracks.push_back(e.track_index);
    groups[e.role].confidences.push_back(e.confidence);
  }
  return groups;
}

double mean_of(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / double(values.size());
}

// The median of the notes' velocities as quantile() answers it, read from their counts: a velocity is one byte.
double velocity_median(const std::array<std::uint32_t, 256>& counts, std::size_t n) {
  // The caller passes a non-empty note list. pos = (n-1)/2, so for n=4 pos is 1.5 and the result
  // averages the values at ranks 1 and 2. at walks the cumulative counts until they exceed the
  // rank.
  double pos = double(n - 1) * 0.5;
  auto lo = std::size_t(std::floor(pos)), hi = std::size_t(std::ceil(pos));
  auto at = [&](std::size_t rank) {
    std::size_t below = 0;
    for (std::size_t v = 0; v < counts.size(); ++v) {
      below += counts[v];
      if (below > rank) return double(v);
    }
    return double(counts.size() - 1);
  };
  if (lo == hi) return at(lo);
  double t = pos - double(lo);
  return at(lo) * (1 - t) + at(hi) * t;
}

void measure_notes(RoleFileMeasures& m, std::vector<MidiAnalysisNote>& notes, std::uint16_t ppq) {
  // A ppq of 0 or 1 is measured as 1 tick per beat.
  double eff = ppq <= 1 ? 1.0 : double(ppq);
  auto before = [](const MidiAnalysisNote& a, const MidiAnalysisNote& b) { return note_order(a, b); };
  // The merged notes of several tracks are sorted by note_order only when they are not sorted
  // already; the stable sort keeps ties in merge order.
  if (!std::is_sorted(notes.begin(), notes.end(), before)) std::stable_sort(notes.begin(), notes.end(), before);
  double n = double(notes.size());
  std::array<std::uint32_t, 256> velocities{};
  double vel_sum = 0, beats_sum = 0, vmax = 0;
  std::size_t shorts = 0, longs = 0;
  std::uint64_t last_end = 0;
  for (const MidiAnalysisNote& note : notes) {
    ++velocities[note.velocity];
    vel_sum += note.velocity;
    vmax = std::max(vmax, double(note.velocity));
    double beats = double(note.dur_ticks) / eff;
    beats_sum += beats;
    // Notes of 0.35 beats or less are short, notes of 0.9 beats or more are long, and those in
    // between count as neither.
    if (beats <= 0.35) ++shorts;
    if (beats >= 0.9) ++longs;
    last_end = std::max(last_end, note_end(note));
  }
  m.velocity_avg = vel_sum / n;
  m.velocity_median = velocity_median(velocities, notes.size());
  m.velocity_max = vmax;
  m.note_beats = beats_sum / n;
  // The ratio is capped at 4: 10 long and 2 short notes give 4. Long notes with no short ones also
  // give 4, and neither kind gives 0.
  if (shorts > 0) {
    m.long_short_ratio = std::min(4.0, double(longs) / double(shorts));
  } else {
    m.long_short_ratio = longs > 0 ? 4.0 : 0.0;
  }
  // Bars are counted in 4-beat units from tick 0 to the last note end, with at least 1. For
  // example, a last end of 1000 ticks at ppq 480 gives ceil(0.52) = 1 bar.
  double bars = std::max(1.0, std::ceil(double(last_end) / (4.0 * eff)));
  m.density_notes_per_bar = n / bars;
  m.activity = track_activity_ratio(notes);
  m.polyphony = mean_polyphony(notes);
}

// A role counts as texture when its notes are long and sparse, mostly long rather than short, or
// sparse but chordal, or when the role is pad or choir_voice.
bool texture_like(const RoleFileMeasures& m) {
  return (m.note_beats >= 0.8 && m.density_notes_per_bar <= 6) || m.long_short_ratio >= 1.2 ||
         (m.density_notes_per_bar <= 4 && m.polyphony >= 2.5) || m.role == "pad" || m.role == "choir_voice";
}

// Tests run in order. A share of at least 0.34 is principal, as is a lead at 0.2 or more, or
// short, dense notes at 0.26 or more. A share above 0.3 that missed these is support and never
// texture. Otherwise texture_like decides.
std::string importance_class(const RoleFileMeasures& m) {
  double s = m.importance_share;
  if (s >= 0.34) return "principal";
  if (m.role == "lead" && s >= 0.2) return "principal";
  if (m.note_beats <= 1.0 && s >= 0.26 && m.density_notes_per_bar >= 3.5) return "principal";
  if (s > 0.3) return "support";
  if (texture_like(m)) return "texture";
  return "support";
}

}  // namespace

double role_importance_score(std::string_view role, const RoleFileMeasures& m) {
  // Loudness is a weighted mean of velocity (0.45), CC7 (0.35) and CC11 (0.2), each scaled to
  // 0..1, counting only the controllers present. Velocity 100 with CC7 at 127 and no CC11 gives
  // (0.354 + 0.35) / 0.8 ≈ 0.88.
  double loud = clamp01(m.velocity_avg / 127) * 0.45, weights = 0.45;
  if (m.cc7_mean) {
    loud += clamp01(*m.cc7_mean / 127) * 0.35;
    weights += 0.35;
  }
  if (m.cc11_mean) {
    loud += clamp01(*m.cc11_mean / 127) * 0.2;
    weights += 0.2;
  }
  double l = loud / weights;
  double d = clamp01(m.density_notes_per_bar / 12), p = clamp01(m.polyphony * 0.25), q = clamp01(m.note_beats * 0.5);
  // g rewards activity, density (full at 12 notes per bar) and polyphony (full at 4 voices).
  double g = clamp01(0.45 * m.activity + 0.35 * d + 0.2 * p);
  // h measures sustained, sparse playing, is capped at 0.55 and enters the score as 1 - h. The
  // term a fades to 0 as the long/short ratio reaches 2.5.
  double h = std::clamp(0.1 * p + 0.25 * (1 - d) + 0.4 * q, 0.0, 0.55);
  double a = clamp01(1 - m.long_short_ratio / 2.5);
  double result = 0.48 * l + 0.32 * g + 0.12 * (1 - h) + 0.08 * a + role_bias(role);
  // The floor of 0.02 keeps every role's score above zero.
  return std::clamp(result, 0.02, 1.0);
}

std::vector<RoleFileMeasures> measure_file_roles(const std::vector<MidiTrackRole>& entries,
                                                 const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  std::vector<RoleFileMeasures> records;
  for (const auto& [role, group] : group_by_role(entries)) {
    std::vector<MidiAnalysisNote> notes;
    std::vector<ControllerEntry> controllers;
    for (std::size_t index : group.tracks) {
      // Track indices beyond the track list are skipped.
      if (index >= tracks.size()) continue;
      notes.insert(notes.end(), tracks[index].notes.begin(), tracks[index].notes.end());
      controllers.insert(controllers.end(), tracks[index].controllers.begin(), tracks[index].controllers.end());
    }
    // A role whose tracks hold no notes gets no record, so it takes no part in the share total
    // below.
    if (notes.empty()) continue;
    RoleFileMeasures m;
    m.role = role;
    measure_notes(m, notes, ppq);
    m.cc7_mean = controller_mean(controllers, 7);
    m.cc11_mean = controller_mean(controllers, 11);
    // Controller 7 is channel volume, 11 is expression and 10 is pan in the MIDI standard.
    m.pan_mean = controller_mean(controllers, 10);
    m.track_count = group.tracks.size();
    m.role_confidence = mean_of(group.confidences);
    m.importance = role_importance_score(role, m);
    records.push_back(std::move(m));
  }
  double total = 0;
  for (const RoleFileMeasures& m : records) total += m.importance;
  // The floor avoids dividing by zero, and because each share is relative to the total, the shares
  // of all records sum to 1.
  double denominator = total > 1e-9 ? total : 1e-9;
  for (RoleFileMeasures& m : records) {
    // importance_class reads the share, so it can only run once every record's share is known.
    m.importance_share = std::clamp(m.importance / denominator, 0.0, 1.0);
    m.importance_class = importance_class(m);
  }
  return records;
}

void accumulate_file_arrangement(ArrangementAccumulator& acc, const std::vector<MidiTrackRole>& entries,
                                 const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  // With no entries the accumulator is left untouched, and the file is not counted.
  if (entries.empty()) return;
  accumulate_file_arrangement(acc, entries, measure_file_roles(entries, tracks, ppq));
}

void accumulate_file_arrangement(ArrangementAccumulator& acc, const std::vector<MidiTrackRole>& entries,
                                 const std::vector<RoleFileMeasures>& measures) {
  if (entries.empty()) return;
  ++acc.files;
  // acc.tracks counts role entries, one per classified track.
  acc.tracks += entries.size();
  for (const auto& [role, group] : group_by_role(entries)) {
    // role_files counts roles from the entries, so a role still counts here even when measures has
    // no record for it because its tracks held no notes.
    ++acc.role_files[role];
    acc.role_confidence_values[role].add(mean_of(group.confidences));
  }
  std::vector<std::string> featured, support, texture, doubled;
  for (const RoleFileMeasures& m : measures) {
    VelocitySeries& v = acc.velocity_values[m.role];
    v.avg_values.push_back(m.velocity_avg);
    v.median_values.push_back(m.velocity_median);
    v.max_values.push_back(m.velocity_max);
    ++v.files;
    acc.activity_values[m.role].add(m.activity);
    acc.density_values[m.role].add(m.density_notes_per_bar);
    acc.note_duration_values[m.role].add(m.note_beats);
    acc.long_short_ratio_values[m.role].add(m.long_short_ratio);
    acc.polyphony_values[m.role].add(m.polyphony);
    acc.importance_values[m.role].add(m.importance_share);
    RankCounts& rank = acc.rank_counts[m.role];
    if (m.cc7_mean) acc.cc7_values[m.role].add(*m.cc7_mean);
    if (m.cc11_mean) acc.cc11_values[m.role].add(*m.cc11_mean);
    if (m.pan_mean) acc.pan_values[m.role].add(*m.pan_mean);
    // A role played by two or more tracks in one file counts as doubled in that file.
    if (m.track_count >= 2) {
      ++acc.doubled_files[m.role];
      doubled.push_back(m.role);
    }
    if (m.importance_class == "principal") {
      ++rank.principal;
      ++acc.featured_files[m.role];
      featured.push_back(m.role);
    } else if (m.importance_class == "texture") {
      ++rank.texture;
      ++acc.texture_files[m.role];
      texture.push_back(m.role);
    } else {
      ++rank.support;
      support.push_back(m.role);
    }
  }
  // Files with the same role_set_key share one variant. Its count stops at UINT32_MAX, while the
  // per-role counts below have no such limit.
  ArrangementVariantAccumulator& variant = acc.variants[role_set_key(entries)];
  if (variant.count < UINT32_MAX) ++variant.count;
  for (const auto& r : featured) ++variant.featured_counts[r];
  for (const auto& r : support) ++variant.supporting_counts[r];
  for (const auto& r : texture) ++variant.texture_counts[r];
  for (const auto& r : doubled) ++variant.doubled_counts[r];
}

}  // namespace tv::midi_style
