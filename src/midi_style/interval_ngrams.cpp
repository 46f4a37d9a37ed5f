// Interval patterns of the leads: runs of 3 or 4 pitch steps, kept when they recur across files.
#include <algorithm>
#include <string>

#include "midi_style/profile_building.hpp"

namespace tv::midi_style {

// Counts each window of n consecutive pitch steps as comma-joined text, which needs at least n+1
// notes. Steps are clamped to an octave, so a jump of 19 counts as 12. For pitches 60, 62, 62, 64
// with n=2, the steps 2, 0, 2 give "2,0" and "0,2".
PatternCounts count_interval_ngrams(const std::vector<MidiAnalysisNote>& notes, std::size_t n) {
  PatternCounts counts;
  if (n == 0 || notes.size() < n + 1) return counts;
  std::vector<int> steps;
  steps.reserve(notes.size() - 1);
  for (std::size_t i = 1; i < notes.size(); ++i) {
    steps.push_back(std::clamp(int(notes[i].pitch) - int(notes[i - 1].pitch), -12, 12));
  }
  std::string pattern;
  for (std::size_t s = 0; s + n <= steps.size(); ++s) {
    bool all_zero = std::all_of(steps.begin() + s, steps.begin() + s + n, [](int v) { return v == 0; });
    // Windows made only of repeated notes carry no melodic shape and are not counted.
    if (all_zero) continue;
    pattern.clear();
    for (std::size_t k = 0; k < n; ++k) {
      if (k > 0) pattern += ',';
      pattern += std::to_string(steps[s + k]);
    }
    ++counts[pattern];
  }
  return counts;
}

std::vector<IntervalNGramItem> top_interval_ngrams(const PatternCounts& counts, const PatternCounts& files,
                                                   std::uint8_t n, std::size_t keep) {
  struct Candidate {
    const std::string* pattern;
    std::uint32_t count;
    double raw;
  };
  std::vector<Candidate> candidates;
  for (const auto& [pattern, count] : counts) {
    auto f = files.find(pattern);
    std::uint32_t file_count = f == files.end() ? 0 : f->second;
    // A pattern is kept only if it occurs at least 3 times in all and in at least 2 files.
    if (count < 3 || file_count < 2) continue;
    // The weight grows by a quarter for each extra file: a count of 6 spread over 3 files gives 6
    // × 1.5 = 9.
    candidates.push_back({&pattern, count, double(count) * (1.0 + 0.25 * double(file_count - 1))});
  }
  // Equal weights fall back to the pattern text, so the list does not depend on the hash map's order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.raw != b.raw) return a.raw > b.raw;
    return *a.pattern < *b.pattern;
  });
  std::vector<IntervalNGramItem> items;
  if (candidates.empty()) return items;
  // Weights are divided by the first (largest) weight, so the top item scores 1 and the others
  // score fractions of it.
  double top = std::max(candidates.front().raw, 1.0);
  for (std::size_t i = 0; i < candidates.size() && i < keep; ++i) {
    items.push_back({n, *candidates[i].pattern, candidates[i].count, std::clamp(candidates[i].raw / top, 0.0, 1.0)});
  }
  return items;
}

}  // namespace tv::midi_style
