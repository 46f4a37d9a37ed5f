// Melodic measures of a note sequence: steps, leaps, their resolution and motif repetition.
#include "midi_style/melodic_stats.hpp"

#include <algorithm>
#include <cstdlib>

namespace tv::midi_style {
namespace {

constexpr std::size_t kMinNotesForMotifs = 6;
constexpr int kMaxMotifInterval = 12;
constexpr int kLeap = 5;
constexpr int kStepBelow = 3;
constexpr int kResolutionMax = 3;

struct ClassBound {
  double below;
  std::uint8_t duration_class;
};
// The bounds are in ascending order, and duration_class returns the first class whose bound the
// length falls below.
constexpr ClassBound kClassBounds[] = {{0.33, 0}, {0.9, 1}, {1.8, 2}};

// This is the share of windows that repeat an earlier pattern: 10 windows with 7 distinct patterns
// give 0.3.
double repeat_ratio(const MotifCounts& c) {
  if (c.windows == 0) return 0;
  return static_cast<double>(c.windows - c.distinct_patterns) / static_cast<double>(c.windows);
}

// Runs of equal keys in a sorted list: how many there are, and how many hold two or more entries.
void count_runs(const std::vector<std::uint64_t>& sorted_keys, std::size_t& runs, std::size_t& long_runs) {
  // The scan needs equal keys to sit next to each other; j advances to the end of the current run.
  for (std::size_t i = 0; i < sorted_keys.size();) {
    std::size_t j = i + 1;
    while (j < sorted_keys.size() && sorted_keys[j] == sorted_keys[i]) ++j;
    ++runs;
    if (j - i >= 2) ++long_runs;
    i = j;
  }
}

}  // namespace

std::uint8_t duration_class(double beats) {
  for (const ClassBound& b : kClassBounds) {
    if (beats < b.below) return b.duration_class;
  }
  // For example, 0.5 beats gives class 1 and 2.0 beats gives class 3.
  return 3;
}

// The window codes are sorted once: equal patterns become neighbours, and as the intervals sit in the high bits,
// so do the patterns that share their intervals. The duration patterns are grouped by a second sort.
MotifCounts motif_repeat_stats(const std::vector<MotifToken>& tokens, std::size_t w) {
  MotifCounts c;
  if (w == 0 || tokens.size() < w) return c;
  // The buffers are reused across calls on the same thread to avoid reallocation, so they must be
  // cleared before use.
  thread_local std::vector<std::uint64_t> codes, keys;
  codes.clear();
  for (std::size_t i = 0; i + w <= tokens.size(); ++i) {
    std::uint64_t intervals = 0;
    std::uint64_t classes = 0;
    for (std::size_t k = i; k < i + w; ++k) {
      // Each interval is shifted by 12 into 0..24, which fits 5 bits; each class takes 2 bits.
      // This assumes tokens built as fill_motifs builds them, with intervals in -12..12 and
      // classes 0..3.
      intervals = (intervals << 5) | static_cast<std::uint64_t>(tokens[k].interval + kMaxMotifInterval);
      classes = (classes << 2) | tokens[k].duration_class;
    }
    codes.push_back((intervals << 16) | classes);
  }
  c.windows = codes.size();
  std::sort(codes.begin(), codes.end());
  // After deduplication each distinct pattern appears once, so the runs below count distinct
  // groups and how many of them occur with more than one partner.
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  c.distinct_patterns = codes.size();
  keys.clear();
  for (std::uint64_t code : codes) keys.push_back(code >> 16);
  // The interval keys are already sorted because they occupy the high bits. A run of two or more
  // means one interval pattern played with different durations.
  count_runs(keys, c.interval_patterns, c.varied_interval_patterns);
  keys.clear();
  for (std::uint64_t code : codes) keys.push_back(code & 0xFFFFu);
  // The class bits are the low bits, so their keys need their own sort before runs can be counted.
  std::sort(keys.begin(), keys.end());
  count_runs(keys, c.class_patterns, c.varied_class_patterns);
  return c;
}

std::vector<int> pitch_intervals(const std::vector<MidiAnalysisNote>& notes) {
  std::vector<int> out;
  for (std::size_t i = 1; i < notes.size(); ++i) out.push_back(int{notes[i].pitch} - int{notes[i - 1].pitch});
  return out;
}

void fill_step_leap(const std::vector<int>& intervals, MidiLeadStats& s) {
  std::size_t moves = 0, steps = 0, leaps = 0;
  for (int i : intervals) {
    if (i == 0) continue;
    ++moves;
    // A step is a move under 3 semitones and a leap is one of 5 or more; moves of 3 or 4 count as
    // neither, and repeated notes are left out of both.
    if (std::abs(i) < kStepBelow) ++steps;
    if (std::abs(i) >= kLeap) ++leaps;
  }
  s.step_ratio = moves == 0 ? 0 : static_cast<double>(steps) / static_cast<double>(moves);
  s.leap_ratio = moves == 0 ? 0 : static_cast<double>(leaps) / static_cast<double>(moves);
  std::size_t leaps_with_next = 0, resolved = 0;
  for (std::size_t k = 0; k + 1 < intervals.size(); ++k) {
    int a = intervals[k], b = intervals[k + 1];
    // A leap followed by a move in the opposite direction of at most 3 semitones counts as
    // resolved. For example, +7 then -2 resolves, while +7 then +2 or +7 then -4 does not; a leap
    // as the final interval has no next move and is not counted.
    if (std::abs(a) < kLeap) continue;
    ++leaps_with_next;
    if (((a > 0 && b < 0) || (a < 0 && b > 0)) && std::abs(b) <= kResolutionMax) ++resolved;
  }
  s.contrary_resolution_after_leap_ratio =
      leaps_with_next == 0 ? 0 : static_cast<double>(resolved) / static_cast<double>(leaps_with_next);
}

void fill_motifs(const std::vector<MidiAnalysisNote>& notes, double ppq, MidiLeadStats& s) {
  // With fewer than 6 notes the motif fields of s are left as they were.
  if (notes.size() < kMinNotesForMotifs) return;
  std::vector<MotifToken> tokens;
  tokens.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // The first token has interval 0 because there is no earlier note.
    int interval = i == 0 ? 0 : int{notes[i].pitch} - int{notes[i - 1].pitch};
    interval = std::clamp(interval, -kMaxMotifInterval, kMaxMotifInterval);
    tokens.push_back({static_cast<std::int8_t>(interval),
                      duration_class(static_cast<double>(notes[i].dur_ticks) / ppq)});
  }
  MotifCounts w3 = motif_repeat_stats(tokens, 3);
  MotifCounts w4 = motif_repeat_stats(tokens, 4);
  s.motif3_repeat_ratio = repeat_ratio(w3);
  s.motif4_repeat_ratio = repeat_ratio(w4);
  // Variation is the share of interval groups and class groups, over windows of 3 and 4, that
  // occur with more than one partner pattern.
  std::size_t varied = w3.varied_class_patterns + w3.varied_interval_patterns + w4.varied_class_patterns +
                       w4.varied_interval_patterns;
  std::size_t total = w3.class_patterns + w3.interval_patterns + w4.class_patterns + w4.interval_patterns;
  s.motif_variation_ratio = total == 0 ? 0 : static_cast<double>(varied) / static_cast<double>(total);
}

}  // namespace tv::midi_style
