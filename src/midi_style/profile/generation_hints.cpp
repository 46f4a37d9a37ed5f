// The targets and histograms that the page's generators take from a learned folder.
#include <algorithm>

#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// Non-positive values, and NaN since the comparison fails, take the fallback.
double positive_or(double x, double fallback) { return x > 0 ? x : fallback; }

template <std::size_t N>
std::vector<double> shares(const std::array<double, N>& sums, double divisor) {
  std::vector<double> out(N);
  for (std::size_t i = 0; i < N; ++i) out[i] = std::clamp(sums[i] / divisor, 0.0, 1.0);
  return out;
}

// Zero files counts as one, so an empty accumulator gives 0 instead of dividing by zero.
double per_file(double sum, std::uint64_t files) { return sum / double(std::max<std::uint64_t>(files, 1)); }

}  // namespace

GenerationHintsV1 build_generation_hints(const LeadMeans& m, const StyleFolderAccumulator& acc) {
  GenerationHintsV1 h;
  // A gap of 0 becomes 0.55, and a gap of 3.0 is clamped to 2.5.
  h.target_phrase_gap_beats = std::clamp(positive_or(m.gap, 0.55), 0.2, 2.5);
  h.target_phrase_notes = std::clamp(positive_or(m.phrase_notes, 6), 2.0, 24.0);
  h.target_long_ratio = std::clamp(positive_or(m.long_ratio, 0.18), 0.05, 0.8);
  h.target_short_ratio = std::clamp(positive_or(m.short_ratio, 0.35), 0.05, 0.9);
  // Without any lead both strong-beat targets use their floors; otherwise a triad ratio of 0.2 is
  // raised to 0.4 and 0.99 is capped at 0.98.
  h.target_strongbeat_triad_ratio = m.any_lead ? std::min(std::max(m.triad, 0.4), 0.98) : 0.4;
  h.target_strongbeat_scale_ratio = m.any_lead ? std::min(std::max(m.scale, 0.7), 1.0) : 0.7;
  h.target_leap_ratio = std::clamp(m.leap, 0.02, 0.6);
  // With motif3 and motif4 both 0.5 the strength is 1.2 × 0.5 = 0.6.
  h.motif_repeat_strength = std::clamp(1.2 * (0.45 * m.motif3 + 0.55 * m.motif4), 0.0, 1.0);
  h.motif_variation_strength = std::clamp(m.variation, 0.0, 1.0);
  h.cadence_hold_bias = std::clamp(0.7 * m.long_ratio + 0.8 * m.phrase_end, 0.0, 1.0);
  h.rest_bias = std::clamp(m.gap / 1.2, 0.0, 1.0);
  h.note_density_per_bar = std::clamp(m.density, 0.5, 32.0);
  double hist_divisor = double(std::max<std::uint64_t>(m.hist_count, 1));
  h.onset_hist16 = shares(m.onset_sums, hist_divisor);
  h.dur_hist16 = shares(m.dur_sums, hist_divisor);
  h.degree_hist12 = shares(acc.degree_weight_sums, std::max(acc.degree_weight_total, 1.0));
  // Up to 12 three-step patterns come first, then up to 8 four-step ones.
  h.interval_ngrams = top_interval_ngrams(acc.ngram3_counts, acc.ngram3_files, 3, 12);
  auto four = top_interval_ngrams(acc.ngram4_counts, acc.ngram4_files, 4, 8);
  h.interval_ngrams.insert(h.interval_ngrams.end(), four.begin(), four.end());
  return h;
}

AccompanimentHintsV1 build_accompaniment_hints(const StyleFolderAccumulator& acc) {
  AccompanimentHintsV1 a;
  // The drum histogram averages over files with at least 8 drum notes, the only ones counted in
  // drum_files.
  a.drum_onset_hist16 = shares(acc.drum_onset_sums, double(std::max<std::uint64_t>(acc.drum_files, 1)));
  a.drum_density_notes_per_bar = std::clamp(per_file(acc.drum_density_sum, acc.drum_files), 0.0, 128.0);
  a.bass_density_notes_per_bar = std::clamp(per_file(acc.bass_density_sum, acc.bass_files), 0.0, 64.0);
  a.bass_avg_pitch = std::clamp(per_file(acc.bass_pitch_sum, acc.bass_files), 0.0, 127.0);
  a.chords_density_notes_per_bar = std::clamp(per_file(acc.chords_density_sum, acc.chords_files), 0.0, 256.0);
  a.chords_monophony_ratio = std::clamp(per_file(acc.chords_monophony_sum, acc.chords_files), 0.0, 1.0);
  return a;
}

}  // namespace tv::midi_style
