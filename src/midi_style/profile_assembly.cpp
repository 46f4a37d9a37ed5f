// One style profile from the reports and accumulators of a folder analysis: identity, counts, lead aggregates,
// then the hints, instrumentation, arrangement mix and performance sub-records.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "midi_style/profile_building.hpp"
#include "midi_style/stats_helpers.hpp"

namespace tv::midi_style {
namespace {

// Arithmetic mean; an empty list yields 0, so a folder without chosen leads gets zero aggregates
// instead of a division by zero.
double mean_of(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / double(values.size());
}

// The 14 statistics gathered per lead file, one list each.
struct LeadLists {
  std::vector<double> phrase_notes, phrase_len, phrase_gap, note_beats, density, scale, triad, phrase_end, step, leap,
      contrary, motif3, motif4, variation, shorts, longs;
  std::vector<std::array<double, 4>> quartets;
  std::uint64_t phrases = 0, minor = 0, major = 0;

  // Appends one lead's values to every list in step, so index k of each list belongs to the same
  // lead; phrase counts are summed and any mode other than "minor" counts as major.
  void add(const MidiLeadStats& s) {
    phrase_notes.push_back(s.avg_phrase_notes);
    phrase_len.push_back(s.avg_phrase_len_beats);
    phrase_gap.push_back(s.avg_phrase_gap_beats);
    note_beats.push_back(s.avg_note_beats);
    density.push_back(s.density_notes_per_bar);
    scale.push_back(s.strong_beat_scale_ratio);
    triad.push_back(s.strong_beat_triad_ratio);
    phrase_end.push_back(s.phrase_end_tonic_or_triad_ratio);
    step.push_back(s.step_ratio);
    leap.push_back(s.leap_ratio);
    contrary.push_back(s.contrary_resolution_after_leap_ratio);
    motif3.push_back(s.motif3_repeat_ratio);
    motif4.push_back(s.motif4_repeat_ratio);
    variation.push_back(s.motif_variation_ratio);
    shorts.push_back(s.short_ratio);
    longs.push_back(s.long_ratio);
    quartets.push_back(s.density_quartiles_notes_per_bar);
    phrases += s.phrase_count;
    (s.inferred_mode == "minor" ? minor : major) += 1;
  }
};

// Most aggregates are means over leads, note length and density use quantile, and the mode ratios
// divide by the lead count; used_lead_tracks is the number of leads added, taken from the quartet
// list.
void fill_lead_aggregates(MidiStyleProfileV1& p, const LeadLists& l) {
  p.used_lead_tracks = l.quartets.size();
  p.phrase_count_total = l.phrases;
  p.avg_phrase_notes = mean_of(l.phrase_notes);
  p.avg_phrase_len_beats = mean_of(l.phrase_len);
  p.avg_phrase_gap_beats = mean_of(l.phrase_gap);
  // Short and long ratios are held to 0..1 after averaging.
  p.short_ratio = std::clamp(mean_of(l.shorts), 0.0, 1.0);
  p.long_ratio = std::clamp(mean_of(l.longs), 0.0, 1.0);
  p.median_note_beats = quantile(l.note_beats, 0.5);
  p.density_notes_per_bar_p50 = quantile(l.density, 0.5);
  p.density_notes_per_bar_p90 = quantile(l.density, 0.9);
  p.strong_beat_scale_ratio = mean_of(l.scale);
  p.strong_beat_triad_ratio = mean_of(l.triad);
  p.phrase_end_tonic_or_triad_ratio = mean_of(l.phrase_end);
  p.step_ratio = mean_of(l.step);
  p.leap_ratio = mean_of(l.leap);
  p.contrary_resolution_after_leap_ratio = mean_of(l.contrary);
  p.motif3_repeat_ratio = mean_of(l.motif3);
  p.motif4_repeat_ratio = mean_of(l.motif4);
  p.motif_variation_ratio = mean_of(l.variation);
  // Each of the four density quartiles is averaged separately across leads, one column at a time.
  for (std::size_t i = 0; i < 4; ++i) {
    std::vector<double> column;
    for (const auto& q : l.quartets) column.push_back(q[i]);
    p.density_quartiles_notes_per_bar[i] = mean_of(column);
  }
  double leads = double(p.used_lead_tracks);
  // With no leads both mode ratios are 0; with 3 minor leads and 1 other, minor is 0.75 and major
  // 0.25.
  p.inferred_mode_major_ratio = p.used_lead_tracks == 0 ? 0 : double(l.major) / leads;
  p.inferred_mode_minor_ratio = p.used_lead_tracks == 0 ? 0 : double(l.minor) / leads;
}

// Reads the aggregates already stored in p, so it must run after fill_lead_aggregates; density
// here is the plain mean, unlike the p50 and p90 in the profile, and the 16-bin onset and duration
// histograms are summed, with hist_count holding how many leads were added.
LeadMeans lead_means(const MidiStyleProfileV1& p, const LeadLists& l,
                     const std::vector<const MidiLeadStats*>& leads) {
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
  m.density = mean_of(l.density);
  m.any_lead = !leads.empty();
  for (const MidiLeadStats* s : leads) {
    for (std::size_t i = 0; i < 16; ++i) {
      m.onset_sums[i] += s->onset_hist16[i];
      m.dur_sums[i] += s->dur_hist16[i];
    }
    ++m.hist_count;
  }
  return m;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Length of a drive ("C:") or share ("\\server\share") prefix.
std::size_t prefix_length(std::string_view path) {
  // A letter followed by a colon counts as a 2-character drive prefix.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) return 2;
  // Two leading separators start a share prefix spanning the next two non-empty names; for
  // \\srv\sh\a it returns 8, leaving \a as the rest.
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t parts = 0, i = 2;
    while (i < path.size() && parts < 2) {
      std::size_t start = i;
      while (i < path.size() && !is_separator(path[i])) ++i;
      if (i > start) ++parts;
      if (parts < 2 && i < path.size()) ++i;
    }
    return i;
  }
  return 0;
}

}  // namespace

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

// Hashes the folder path followed by a 0xFF byte and prints the 64-bit result as 16 zero-padded
// hex digits between midi_style_ and the creation time, so the same folder analysed at another
// time gets a different id.
std::string profile_id_for(std::string_view folder_path, const std::string& created_at_utc) {
  std::string message(folder_path);
  message += '\xFF';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(siphash13(message)));
  return "midi_style_" + std::string(hex) + "_" + created_at_utc;
}

MidiStyleProfileV1 build_style_profile(const std::string& folder_path, const std::vector<MidiFileLeadReport>& reports,
                                       std::uint16_t ppq, const StyleFolderAccumulator& folder,
                                       const RoleSetAccumulator& role_sets, const ArrangementAccumulator& arrangement,
                                       const std::string& created_at_utc) {
  MidiStyleProfileV1 p;
  LeadLists lists;
  std::vector<const MidiLeadStats*> leads;
  // analyzed_files counts every ok report, but only reports carrying chosen_stats feed the lead
  // lists; leads points into reports, which must stay unchanged while this call runs.
  for (const MidiFileLeadReport& r : reports) {
    if (r.ok) ++p.analyzed_files;
    if (!r.chosen_stats) continue;
    lists.add(*r.chosen_stats);
    leads.push_back(&*r.chosen_stats);
  }
  // Lead aggregates are filled first because lead_means reads them back from p and
  // build_performance_profile takes used_lead_tracks.
  fill_lead_aggregates(p, lists);
  p.hints = build_generation_hints(lead_means(p, lists, leads), folder);
  p.created_at_utc = created_at_utc;
  p.profile_id = profile_id_for(folder_path, created_at_utc);
  p.profile_version = kProfileVersion;
  p.label = folder_label(folder_path);
  p.source_folder = folder_path;
  // A ppq of 0 is stored as 1.
  p.ppq_ref = ppq == 0 ? 1 : ppq;
  p.accomp_v1 = build_accompaniment_hints(folder);
  p.instrumentation_v1 = build_instrumentation_profile(role_sets);
  p.arrangement_mix_v1 = build_arrangement_mix(arrangement);
  p.perf_v1 = build_performance_profile(folder.perf, p.used_lead_tracks);
  return p;
}

}  // namespace tv::midi_style
