// One style profile from the reports and accumulators of a folder analysis: identity, counts, lead aggregates,
// then the hints, instrumentation, arrangement mix and performance sub-records.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// An empty count gives 0 instead of a division by zero.
double mean_of(double sum, std::uint64_t count) { return count == 0 ? 0 : sum / double(count); }

void fill_lead_aggregates(MidiStyleProfileV1& p, const LeadAccumulator& l) {
  // Every mean divides a sum by the number of leads added; the two lists give the median note
  // length and the density percentiles.
  p.used_lead_tracks = l.leads;
  p.phrase_count_total = l.phrases;
  p.avg_phrase_notes = mean_of(l.phrase_notes, l.leads);
  p.avg_phrase_len_beats = mean_of(l.phrase_len, l.leads);
  p.avg_phrase_gap_beats = mean_of(l.phrase_gap, l.leads);
  // Short and long ratios are clamped to 0..1 after averaging.
  p.short_ratio = std::clamp(mean_of(l.shorts, l.leads), 0.0, 1.0);
  p.long_ratio = std::clamp(mean_of(l.longs, l.leads), 0.0, 1.0);
  p.median_note_beats = quantile(l.note_beats, 0.5);
  p.density_notes_per_bar_p50 = quantile(l.density, 0.5);
  p.density_notes_per_bar_p90 = quantile(l.density, 0.9);
  p.strong_beat_scale_ratio = mean_of(l.scale, l.leads);
  p.strong_beat_triad_ratio = mean_of(l.triad, l.leads);
  p.phrase_end_tonic_or_triad_ratio = mean_of(l.phrase_end, l.leads);
  p.step_ratio = mean_of(l.step, l.leads);
  p.leap_ratio = mean_of(l.leap, l.leads);
  p.contrary_resolution_after_leap_ratio = mean_of(l.contrary, l.leads);
  p.motif3_repeat_ratio = mean_of(l.motif3, l.leads);
  p.motif4_repeat_ratio = mean_of(l.motif4, l.leads);
  p.motif_variation_ratio = mean_of(l.variation, l.leads);
  for (std::size_t i = 0; i < 4; ++i) p.density_quartiles_notes_per_bar[i] = mean_of(l.quartet_sums[i], l.leads);
  double leads = double(p.used_lead_tracks);
  // Each lead adds to one mode only; an empty folder gives 0 for both.
  p.inferred_mode_major_ratio = p.used_lead_tracks == 0 ? 0 : double(l.major) / leads;
  p.inferred_mode_minor_ratio = p.used_lead_tracks == 0 ? 0 : double(l.minor) / leads;
}

// Reads the profile's means, so it must run after fill_lead_aggregates. Density here is the plain
// mean of the per-lead densities, not one of the profile's percentiles.
LeadMeans lead_means(const MidiStyleProfileV1& p, const LeadAccumulator& l) {
  LeadMeans m;
  m.gap = p.avg_phrase_gap_beats;
  m.phrase_notes = p.avg_phrase_notes;
  m.short_ratio = p.short_ratio;
  m.long_ratio = p.long_ratio;
  m.triad = p.strong_beat_triad_ratio;
  m.scale = p.strong_beat_scale_ratio;
  m.phrase_end = p.phrase_end_tonic_or_triad_ratio;
  m.leap = p.leap_ratio;
  m.motif3 = p.motif3_repeat_ratio;
  m.motif4 = p.motif4_repeat_ratio;
  m.variation = p.motif_variation_ratio;
  m.density = mean_of(l.density_sum, l.leads);
  m.any_lead = l.leads != 0;
  m.onset_sums = l.onset_sums;
  m.dur_sums = l.dur_sums;
  m.hist_count = l.leads;
  return m;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Length of a drive ("C:") or share ("\\server\share") prefix.
std::size_t prefix_length(std::string_view path) {
  // A letter and a colon, as in "C:", make a two-character drive.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) return 2;
  // Two leading separators start a share: the next two non-empty names are taken with the
  // separator between them, so \\server\share\x gives 14, the length of \\server\share.
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t parts = 0, i = 2;
    while (i < path.size() && parts < 2) {
      std::size_t start = i;
      while (i < path.size() && !is_separator(path[i])) ++i;
      if (i > start) ++parts;
      if (parts < 2 && i < path.size()) ++i;
    }
    // With fewer than two names the whole path is prefix.
    return i;
  }
  return 0;
}

}  // namespace

// Sums are added one lead at a time in file order; the two lists keep each lead's value for the
// quantiles.
void LeadAccumulator::add(const MidiLeadStats& s) {
  ++leads;
  phrase_notes += s.avg_phrase_notes;
  phrase_len += s.avg_phrase_len_beats;
  phrase_gap += s.avg_phrase_gap_beats;
  note_beats.push_back(s.avg_note_beats);
  density.push_back(s.density_notes_per_bar);
  density_sum += s.density_notes_per_bar;
  scale += s.strong_beat_scale_ratio;
  triad += s.strong_beat_triad_ratio;
  phrase_end += s.phrase_end_tonic_or_triad_ratio;
  step += s.step_ratio;
  leap += s.leap_ratio;
  contrary += s.contrary_resolution_after_leap_ratio;
  motif3 += s.motif3_repeat_ratio;
  motif4 += s.motif4_repeat_ratio;
  variation += s.motif_variation_ratio;
  shorts += s.short_ratio;
  longs += s.long_ratio;
  for (std::size_t i = 0; i < 4; ++i) quartet_sums[i] += s.density_quartiles_notes_per_bar[i];
  for (std::size_t i = 0; i < 16; ++i) {
    onset_sums[i] += s.onset_hist16[i];
    dur_sums[i] += s.dur_hist16[i];
  }
  // Phrase counts are totals, not means. After them, any mode other than "minor" counts as major.
  phrases += s.phrase_count;
  (s.inferred_mode == "minor" ? minor : major) += 1;
}

// Takes the last path part after the drive or share prefix, skipping empty and "." parts:
// "C:\music\jazz\" gives "jazz". A bare prefix, no parts or a final ".." give "midi_folder".
std::string folder_label(std::string_view folder_path) {
  std::string_view rest = folder_path.substr(prefix_length(folder_path));
  std::string_view last;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && is_separator(rest[i])) ++i;
    std::size_t start = i;
    while (i < rest.size() && !is_separator(rest[i])) ++i;
    std::string_view part = rest.substr(start, i - start);
    if (!part.empty() && part != ".") last = part;
  }
  if (last.empty() || last == "..") return "midi_folder";
  return std::string(last);
}

// The path plus one 0xFF byte is hashed and printed as 16 zero-padded lowercase hex digits, with
// room for the terminator. The creation time is appended, so one folder analysed at two times gets
// two ids.
std::string profile_id_for(std::string_view folder_path, const std::string& created_at_utc) {
  std::string message(folder_path);
  message += '\xFF';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(siphash13(message)));
  return "midi_style_" + std::string(hex) + "_" + created_at_utc;
}

MidiStyleProfileV1 build_style_profile(const std::string& folder_path, std::uint64_t analyzed_files,
                                       const LeadAccumulator& leads, std::uint16_t ppq,
                                       const StyleFolderAccumulator& folder, const RoleSetAccumulator& role_sets,
                                       const ArrangementAccumulator& arrangement, const std::string& created_at_utc) {
  MidiStyleProfileV1 p;
  p.analyzed_files = analyzed_files;
  // Lead aggregates must come first: the hints read them through lead_means, and the performance
  // profile divides by used_lead_tracks.
  fill_lead_aggregates(p, leads);
  p.hints = build_generation_hints(lead_means(p, leads), folder);
  p.created_at_utc = created_at_utc;
  p.profile_id = profile_id_for(folder_path, created_at_utc);
  p.profile_version = kProfileVersion;
  p.label = folder_label(folder_path);
  p.source_folder = folder_path;
  // A ppq of 0 is stored as 1, as the grid code also treats 0 as 1.
  p.ppq_ref = ppq == 0 ? 1 : ppq;
  p.accomp_v1 = build_accompaniment_hints(folder);
  p.instrumentation_v1 = build_instrumentation_profile(role_sets);
  p.arrangement_mix_v1 = build_arrangement_mix(arrangement);
  p.perf_v1 = build_performance_profile(folder.perf, p.used_lead_tracks);
  return p;
}

}  // namespace tv::midi_style
