/*
 * Computes one track's note statistics on a fixed 4/4 grid and fills a single MidiLeadStats.
 * note_sequence_stats rejects an empty track, sorts a copy only when the notes are out of
 * note_order, and then runs the fill_ helpers in a fixed order. fill_lengths returns the bar count
 * that fill_density_quartiles later needs. The phrase gap threshold is computed once and shared by
 * fill_phrases and fill_harmony, so both cut phrases at the same gap. Every helper assumes a
 * non-empty, start-ordered note list and divides by its size. all_track_stats applies this to each
 * track.
 */
#include "midi_style/analysis/note_stats.hpp"

#include "midi_style/analysis/key_inference.hpp"
#include "midi_style/analysis/melodic_stats.hpp"
#include "midi_style/analysis/stats_helpers.hpp"

#include <algorithm>
#include <cmath>

namespace tv::midi_style {
namespace {

constexpr double kShortBeats = 0.35;
constexpr double kLongBeats = 0.9;
// A fraction of a beat. At ppq 480 it rounds to a tolerance of 38 ticks either side of a beat.
constexpr double kStrongBeatTolerance = 0.08;
// These fill density_quartiles_notes_per_bar in order. The fourth entry is the 0.9 quantile.
constexpr std::array<double, 4> kDensityQuantiles{0.25, 0.5, 0.75, 0.9};

// The fixed 4/4 grid of a track, in ticks.
struct Grid {
  std::uint64_t ppq;
  std::uint64_t bar;
  std::uint64_t sixteenth;
  double beats(std::uint64_t ticks) const { return static_cast<double>(ticks) / static_cast<double>(ppq); }
};

Grid make_grid(std::uint16_t header_ppq) {
  // A header ppq of 0 becomes 1, so later divisions by ppq, bar or sixteenth never divide by zero.
  std::uint64_t ppq = std::max<std::uint64_t>(header_ppq, 1);
  // This is ppq / 4 rounded half away from zero. Ppq 480 gives 120 and ppq 2 gives 1. Ppq 1 rounds
  // to 0, which the max below raises to 1.
  auto sixteenth = static_cast<std::uint64_t>(std::round(static_cast<double>(4 * ppq) * 0.0625));
  return {ppq, 4 * ppq, std::max<std::uint64_t>(sixteenth, 1)};
}

// On overflow the wrapped sum is smaller than a, so the result sticks at UINT64_MAX instead of
// wrapping to a small value.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

void fill_register(const std::vector<MidiAnalysisNote>& notes, MidiLeadStats& s) {
  double sum = 0;
  // Both bounds start at the opposite ends of the MIDI range, so the first note sets both of them.
  int lo = 127, hi = 0;
  for (const MidiAnalysisNote& n : notes) {
    sum += n.pitch;
    lo = std::min<int>(lo, n.pitch);
    hi = std::max<int>(hi, n.pitch);
  }
  s.note_count = notes.size();
  s.avg_pitch = sum / static_cast<double>(notes.size());
  s.pitch_min = lo;
  s.pitch_max = hi;
}

// Polyphony, lengths and density; answers the bar count.
std::uint64_t fill_lengths(const std::vector<MidiAnalysisNote>& notes, const Grid& g, MidiLeadStats& s) {
  // Latest holds the furthest note end seen so far. A note that starts before it overlaps some
  // earlier note, and monophony is one minus the share of such notes.
  std::uint64_t latest = 0;
  std::size_t overlapped = 0, shorts = 0, longs = 0;
  double beats_sum = 0;
  for (const MidiAnalysisNote& n : notes) {
    if (n.start_tick < latest) ++overlapped;
    latest = std::max(latest, note_end(n));
    double beats = g.beats(n.dur_ticks);
    beats_sum += beats;
    shorts += beats <= kShortBeats;
    longs += beats >= kLongBeats;
  }
  auto n = static_cast<double>(notes.size());
  // This is the ceiling of latest / bar, at least 1. At ppq 480 (bar 1920), latest 3840 gives 2
  // bars and latest 3841 gives 3.
  std::uint64_t bars = std::max<std::uint64_t>(latest / g.bar + (latest % g.bar != 0), 1);
  s.monophony_ratio = 1 - static_cast<double>(overlapped) / n;
  s.avg_note_beats = beats_sum / n;
  s.density_notes_per_bar = n / static_cast<double>(bars);
  s.short_ratio = static_cast<double>(shorts) / n;
  s.long_ratio = static_cast<double>(longs) / n;
  return bars;
}

void fill_histograms(const std::vector<MidiAnalysisNote>& notes, const Grid& g, MidiLeadStats& s) {
  for (const MidiAnalysisNote& n : notes) {
    // The onset slot within its bar is clamped to 15 because a rounded sixteenth can be shorter
    // than bar / 16. At ppq 5 the sixteenth is 1 tick, so a bar has 20 slots.
    s.onset_hist16[std::min<std::uint64_t>((n.start_tick % g.bar) / g.sixteenth, 15)] += 1;
    // The duration is rounded to the nearest whole number of sixteenths and then clamped to 1..16.
    // At ppq 480, 170 ticks gives (170+60)/120 = 1, which lands in bin 0. A zero-length note also
    // lands in bin 0.
    std::uint64_t k = saturating_add(n.dur_ticks, g.sixteenth / 2) / g.sixteenth;
    s.dur_hist16[std::clamp<std::uint64_t>(k, 1, 16) - 1] += 1;
  }
  auto n = static_cast<double>(notes.size());
  // Each histogram is normalised to fractions of the note count, so its bins sum to 1.
  for (double& v : s.onset_hist16) v /= n;
  for (double& v : s.dur_hist16) v /= n;
}

double phrase_gap_threshold(const std::vector<MidiAnalysisNote>& notes, const Grid& g) {
  std::vector<double> gaps;
  // A gap is taken only when the next note starts after this note's own end. Overlapping or
  // touching neighbours add nothing.
  for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
    std::uint64_t end = note_end(notes[i]);
    if (notes[i + 1].start_tick > end) gaps.push_back(static_cast<double>(notes[i + 1].start_tick - end));
  }
  double ppq = static_cast<double>(g.ppq);
  // The threshold is 1.25 times the median gap, raised to half a beat and clamped to 0.35..2
  // beats. At ppq 480, a median of 240 gives max(300, 240) = 300 ticks, and a median of 1000 gives
  // 1250, which is cut to 960.
  double t = std::max(1.25 * std::max(quantile(std::move(gaps), 0.5), 0.0), 0.5 * ppq);
  return std::clamp(t, 0.35 * ppq, 2 * ppq);
}

// A phrase extends while each next note starts less than the threshold after the latest end within
// the phrase. Overlaps count as a gap of 0.
void fill_phrases(const std::vector<MidiAnalysisNote>& notes, const Grid& g, double threshold, MidiLeadStats& s) {
  std::uint64_t start = notes.front().start_tick, end = note_end(notes.front());
  std::size_t count = 1, phrases = 0, gaps = 0;
  double notes_sum = 0, len_sum = 0, gap_sum = 0;
  auto close = [&] {
    ++phrases;
    notes_sum += static_cast<double>(count);
    len_sum += g.beats(end - start);
  };
  for (std::size_t i = 1; i < notes.size(); ++i) {
    const MidiAnalysisNote& n = notes[i];
    std::uint64_t gap = n.start_tick > end ? n.start_tick - end : 0;
    if (static_cast<double>(gap) >= threshold) {
      close();
      ++gaps;
      gap_sum += g.beats(gap);
      start = n.start_tick;
      end = note_end(n);
      count = 1;
    } else {
      ++count;
      end = std::max(end, note_end(n));
    }
  }
  // Closing the last open phrase makes phrases at least 1, so the averages below never divide by
  // zero.
  close();
  s.phrase_count = phrases;
  s.avg_phrase_notes = notes_sum / static_cast<double>(phrases);
  s.avg_phrase_len_beats = len_sum / static_cast<double>(phrases);
  s.avg_phrase_gap_beats = gaps == 0 ? 0 : gap_sum / static_cast<double>(gaps);
}

void fill_harmony(const std::vector<MidiAnalysisNote>& notes, const Grid& g, double threshold, MidiLeadStats& s) {
  InferredKey key = infer_key(pitch_class_weights(notes));
  s.inferred_key_pc = key.tonic_pc;
  s.inferred_mode = key.minor ? "minor" : "major";
  auto tau = static_cast<std::uint64_t>(std::round(kStrongBeatTolerance * static_cast<double>(g.ppq)));
  std::size_t strong = 0, scale_hits = 0, triad_hits = 0, ends = 0, end_hits = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const MidiAnalysisNote& n = notes[i];
    // This is the pitch class, 0..11.
    int pc = n.pitch % 12;
    std::uint64_t offset = n.start_tick % g.ppq;
    std::uint64_t beat = n.start_tick / g.ppq;
    // An onset is on a beat when it lies within tau after a beat or within tau before the next
    // one. A late onset is moved to the next beat index. At ppq 480 (tau 38), tick 1900 has offset
    // 460, counts as beat 4 and is strong. Tick 1450 is beat 3, which is odd and so weak.
    bool on_beat = offset <= tau || offset + tau >= g.ppq;
    if (offset > tau) ++beat;
    // Even beat indexes are the first and third beats of each 4/4 bar.
    if (on_beat && beat % 2 == 0) {
      ++strong;
      scale_hits += key.in_scale(pc);
      triad_hits += key.in_tonic_triad(pc);
    }
    std::uint64_t end = note_end(n);
    bool last = i + 1 == notes.size();
    // A phrase end is measured from this note's own end, not from the latest end in the phrase as
    // fill_phrases does. The last note always counts, so ends is at least 1 for the division
    // below.
    if (last || (notes[i + 1].start_tick > end && static_cast<double>(notes[i + 1].start_tick - end) >= threshold)) {
      ++ends;
      end_hits += key.in_tonic_triad(pc);
    }
  }
  s.strong_beat_scale_ratio = strong == 0 ? 0 : static_cast<double>(scale_hits) / static_cast<double>(strong);
  s.strong_beat_triad_ratio = strong == 0 ? 0 : static_cast<double>(triad_hits) / static_cast<double>(strong);
  s.phrase_end_tonic_or_triad_ratio = static_cast<double>(end_hits) / static_cast<double>(ends);
}

// Quantile of `zeros` zero values followed by the ascending `nonzero` values, without spelling out the zeros:
// a far-away note can make the bar count huge while only a few bars hold notes.
double sparse_quantile(std::uint64_t zeros, const std::vector<double>& nonzero, double q) {
  std::uint64_t n = zeros + nonzero.size();
  auto at = [&](std::uint64_t i) { return i < zeros ? 0.0 : nonzero[static_cast<std::size_t>(i - zeros)]; };
  // The result interpolates between the floor and ceiling positions of (n-1)*q. With 2 zeros and
  // {3, 5}, q 0.5 gives pos 1.5, so 0 * 0.5 + 3 * 0.5 = 1.5.
  double pos = static_cast<double>(n - 1) * q;
  auto lo = std::min(static_cast<std::uint64_t>(std::floor(pos)), n - 1);
  auto hi = std::min(static_cast<std::uint64_t>(std::ceil(pos)), n - 1);
  if (lo == hi) return at(lo);
  double t = pos - static_cast<double>(lo);
  return at(lo) * (1 - t) + at(hi) * t;
}

void fill_density_quartiles(const std::vector<MidiAnalysisNote>& notes, const Grid& g, std::uint64_t bars,
                            MidiLeadStats& s) {
  std::vector<double> nonzero;  // notes are in start order, so the notes of one bar are adjacent
  std::uint64_t current = UINT64_MAX;
  for (const MidiAnalysisNote& n : notes) {
    std::uint64_t bar = n.start_tick / g.bar;
    // A note whose start bar is not below the fill_lengths count is left out, so bars -
    // nonzero.size() below cannot wrap.
    if (bar >= bars) continue;
    if (bar != current) nonzero.push_back(0);
    current = bar;
    nonzero.back() += 1;
  }
  // sparse_quantile reads the non-zero counts as ascending after the zeros, so they must be sorted
  // here.
  std::sort(nonzero.begin(), nonzero.end());
  for (std::size_t i = 0; i < kDensityQuantiles.size(); ++i) {
    s.density_quartiles_notes_per_bar[i] = sparse_quantile(bars - nonzero.size(), nonzero, kDensityQuantiles[i]);
  }
}

}  // namespace

std::optional<MidiLeadStats> note_sequence_stats(const MidiAnalysisTrack& track, std::uint16_t ppq) {
  if (track.notes.empty()) return std::nullopt;
  // Extraction leaves the notes in this order already; only a track built some other way is sorted on a copy.
  std::vector<MidiAnalysisNote> sorted;
  auto before = [](const MidiAnalysisNote& a, const MidiAnalysisNote& b) { return note_order(a, b); };
  // The copy is made only when the order check fails. Otherwise the statistics read track.notes in
  // place.
  if (!std::is_sorted(track.notes.begin(), track.notes.end(), before)) {
    sorted = track.notes;
    sort_spans_by_start(sorted);
  }
  // Sorted is empty only when no copy was made, because a copy of a non-empty track is itself
  // non-empty.
  const std::vector<MidiAnalysisNote>& notes = sorted.empty() ? track.notes : sorted;
  Grid g = make_grid(ppq);
  MidiLeadStats s;
  fill_register(notes, s);
  std::uint64_t bars = fill_lengths(notes, g, s);
  fill_histograms(notes, g, s);
  // The threshold is computed once and passed to both phrase counting and phrase-end harmony, so
  // the two use the same cut.
  double threshold = phrase_gap_threshold(notes, g);
  fill_phrases(notes, g, threshold, s);
  fill_harmony(notes, g, threshold, s);
  fill_step_leap(pitch_intervals(notes), s);
  fill_motifs(notes, static_cast<double>(g.ppq), s);
  fill_density_quartiles(notes, g, bars, s);
  return s;
}

TrackStats all_track_stats(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  TrackStats stats;
  stats.reserve(tracks.size());
  // There is one entry per track in input order. A track with no notes gets nullopt, so indexes
  // stay aligned with tracks.
  for (const MidiAnalysisTrack& track : tracks) stats.push_back(note_sequence_stats(track, ppq));
  return stats;
}

}  // namespace tv::midi_style
