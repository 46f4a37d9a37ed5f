// The folder's performance profile from the lead measures: controllers, bends, aftertouch, programs, tempo map.
#include <algorithm>
#include <cmath>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// Scales a histogram to shares of its total; a total that is not positive returns it unchanged, so
// an empty histogram stays all zeros.
std::array<double, 16> norm(const std::array<double, 16>& h) {
  double total = 0;
  for (double v : h) total += v;
  if (!(total > 0)) return h;
  std::array<double, 16> out{};
  for (std::size_t i = 0; i < 16; ++i) out[i] = h[i] / total;
  return out;
}

template <class Record>
void fill_values(Record& r, const PerfValueAccumulator& e, double d) {
  // d is the number of lead tracks used, at least 1, and the ratio is capped at 1.
  r.present_ratio = std::min(1.0, double(e.files_present) / d);
  r.files_present = e.files_present;
  r.events_total = e.events_total;
  r.events_per_bar_p50 = quantile(e.events_per_bar, 0.5);
  r.events_per_bar_p90 = quantile(e.events_per_bar, 0.9);
  r.value_mean = e.value_sum / double(std::max<std::uint32_t>(e.events_total, 1));
  // The stored extremes start at 127 and 0, so with no events both are reported as 0.
  r.value_min = e.events_total == 0 ? 0 : e.value_min;
  r.value_max = e.events_total == 0 ? 0 : e.value_max;
  r.value_hist16 = norm(e.value_hist);
  r.pos_hist16 = norm(e.pos_hist);
  // Percentiles come from the histogram, so they are bin centres: all events in bin 8 give (8 +
  // 0.5) / 16 * 127, about 67.5.
  r.value_p10 = hist16_quantile(e.value_hist, 0.1, 127);
  r.value_p50 = hist16_quantile(e.value_hist, 0.5, 127);
  r.value_p90 = hist16_quantile(e.value_hist, 0.9, 127);
}

PerfPitchBendProfileV1 bend_profile(const PerfBendAccumulator& p, double d) {
  PerfPitchBendProfileV1 r;
  r.present_ratio = std::min(1.0, double(p.files_present) / d);
  r.files_present = p.files_present;
  r.events_total = p.events_total;
  r.events_per_bar_p50 = quantile(p.events_per_bar, 0.5);
  r.events_per_bar_p90 = quantile(p.events_per_bar, 0.9);
  // Dividing by at least 1 makes the means 0 when there are no events; the extremes start at 32767
  // and -32768, hence the zero for an empty accumulator.
  double n = double(std::max<std::uint32_t>(p.events_total, 1));
  r.bend_mean = p.bend_sum / n;
  r.abs_mean = p.abs_sum / n;
  r.bend_min = p.events_total == 0 ? 0 : p.bend_min;
  r.bend_max = p.events_total == 0 ? 0 : p.bend_max;
  r.bend_hist16 = norm(p.bend_hist);
  r.pos_hist16 = norm(p.pos_hist);
  // Scale 8191 matches the absolute-size bins, which are 512 wide.
  r.abs_p50 = hist16_quantile(p.abs_hist, 0.5, 8191);
  r.abs_p90 = hist16_quantile(p.abs_hist, 0.9, 8191);
  return r;
}

// Count descending; equal counts by ascending key, so the lists do not depend on the map.
template <class Key>
std::vector<Key> top_keys(const std::map<Key, std::uint32_t>& counts, std::size_t keep) {
  std::vector<std::pair<Key, std::uint32_t>> entries(counts.begin(), counts.end());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<Key> keys;
  for (std::size_t i = 0; i < entries.size() && i < keep; ++i) keys.push_back(entries[i].first);
  return keys;
}

PerfTempoMapProfileV1 tempo_profile(const PerfFolderAccumulator& a, double d) {
  PerfTempoMapProfileV1 t;
  t.tempo_present_ratio = std::min(1.0, double(a.files_with_tempo) / d);
  t.files_with_tempo = a.files_with_tempo;
  t.tempo_changes_p50 = quantile(a.tempo_event_counts, 0.5);
  t.tempo_changes_p90 = quantile(a.tempo_event_counts, 0.9);
  // The mean is over files that gave a usable median, not over files_with_tempo. bpm_min and
  // bpm_max stay infinite until a median arrives, and are then read as 0.
  t.bpm_mean = a.file_bpm_medians.empty() ? 0 : a.bpm_sum / double(a.file_bpm_medians.size());
  t.bpm_min = std::isfinite(a.bpm_min) ? a.bpm_min : 0;
  t.bpm_max = std::isfinite(a.bpm_max) ? a.bpm_max : 0;
  t.bpm_p50 = quantile(a.file_bpm_medians, 0.5);
  t.bpm_p90 = quantile(a.file_bpm_medians, 0.9);
  t.time_sig_present_ratio = std::min(1.0, double(a.files_with_time_sig) / d);
  t.files_with_time_sig = a.files_with_time_sig;
  t.time_sigs_top = top_keys(a.time_sig_counts, 6);
  return t;
}

}  // namespace

double hist16_quantile(const std::array<double, 16>& hist, double q, double scale) {
  q = std::clamp(q, 0.0, 1.0);
  double total = 0;
  for (double v : hist) total += v;
  if (!(total > 0)) return scale * 0.5;
  double running = 0;
  for (std::size_t d = 0; d < 16; ++d) {
    running += hist[d];
    if (q <= running / total) return scale * (double(d) + 0.5) / 16;
  }
  return scale;
}

MidiPerfProfileV1 build_performance_profile(const PerfFolderAccumulator& a, std::uint64_t used_lead_tracks) {
  MidiPerfProfileV1 out;
  // All present ratios divide by the lead tracks used; holding the divisor at least 1 gives ratios
  // of 0 for an empty folder.
  double d = double(std::max<std::uint64_t>(used_lead_tracks, 1));
  std::vector<std::pair<std::uint8_t, const PerfValueAccumulator*>> controllers;
  for (const auto& [number, e] : a.cc) controllers.push_back({number, &e});
  // Controllers used in more files come first, then those with more events; equal pairs keep the
  // map's ascending controller order because the sort is stable.
  std::stable_sort(controllers.begin(), controllers.end(), [](const auto& x, const auto& y) {
    if (x.second->files_present != y.second->files_present) return x.second->files_present > y.second->files_present;
    return x.second->events_total > y.second->events_total;
  });
  for (const auto& [number, e] : controllers) {
    PerfCcProfileV1 item;
    item.cc = number;
    fill_values(item, *e, d);
    out.cc.push_back(item);
  }
  out.pitch_bend = bend_profile(a.pitch_bend, d);
  fill_values(out.channel_aftertouch, a.channel_aftertouch, d);
  fill_values(out.poly_aftertouch, a.poly_aftertouch, d);
  // Program changes use the same capped ratio, and the eight most used programs are kept.
  out.program_change.present_ratio = std::min(1.0, double(a.program_files) / d);
  out.program_change.files_present = a.program_files;
  out.program_change.events_total = a.program_events;
  out.program_change.top_programs = top_keys(a.program_counts, 8);
  out.tempo_map = tempo_profile(a, d);
  return out;
}

}  // namespace tv::midi_style
