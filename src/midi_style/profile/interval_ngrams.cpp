// Interval patterns of the leads: runs of 3 or 4 pitch steps, kept when they recur across files.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {

namespace {

constexpr int kMaxStep = 12;
constexpr std::size_t kStepBits = 5;  // a clamped step plus 12 is 0..24

std::string pattern_text(std::uint64_t code, std::size_t n) {
  std::string text;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) text += ',';
    auto shift = kStepBits * (n - 1 - k);
    text += std::to_string(int((code >> shift) & 31u) - kMaxStep);
  }
  return text;
}

}  // namespace

std::vector<std::pair<std::uint64_t, std::uint32_t>> count_interval_codes(const std::vector<MidiAnalysisNote>& notes,
                                                                          std::size_t n) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> counts;
  if (n == 0 || notes.size() < n + 1 || n * kStepBits > 64) return counts;
  thread_local std::vector<std::uint64_t> codes;
  codes.clear();
  std::uint64_t code = 0;
  std::size_t zeros = 0;  // zero steps among the last n
  const std::uint64_t mask = n * kStepBits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n * kStepBits)) - 1;
  for (std::size_t i = 1; i < notes.size(); ++i) {
    int step = std::clamp(int(notes[i].pitch) - int(notes[i - 1].pitch), -kMaxStep, kMaxStep);
    code = ((code << kStepBits) | std::uint64_t(step + kMaxStep)) & mask;
    zeros += step == 0;
    if (i > n && notes[i - n].pitch == notes[i - n - 1].pitch) --zeros;  // the step that left the window
    if (i >= n && zeros < n) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t j = i + 1;
    while (j < codes.size() && codes[j] == codes[i]) ++j;
    counts.emplace_back(codes[i], std::uint32_t(j - i));
    i = j;
  }
  return counts;
}

// The windows are counted as packed codes first; only each distinct pattern is spelled out as text.
PatternCounts count_interval_ngrams(const std::vector<MidiAnalysisNote>& notes, std::size_t n) {
  PatternCounts counts;
  for (const auto& [code, count] : count_interval_codes(notes, n)) counts.emplace(pattern_text(code, n), count);
  return counts;
}

namespace {

struct Candidate {
  std::string pattern;
  std::uint32_t count;
  double raw;
};

// A pattern is ranked when it recurs: three times in all, in two files at least.
std::optional<Candidate> candidate(std::string_view pattern, std::uint32_t count, std::uint32_t file_count) {
  if (count < 3 || file_count < 2) return std::nullopt;
  return Candidate{std::string(pattern), count, double(count) * (1.0 + 0.25 * double(file_count - 1))};
}

std::vector<IntervalNGramItem> rank(std::vector<Candidate> candidates, std::uint8_t n, std::size_t keep) {
  // Equal weights fall back to the pattern text, so the list does not depend on the hash map's order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.raw != b.raw) return a.raw > b.raw;
    return a.pattern < b.pattern;
  });
  std::vector<IntervalNGramItem> items;
  if (candidates.empty()) return items;
  double top = std::max(candidates.front().raw, 1.0);
  for (std::size_t i = 0; i < candidates.size() && i < keep; ++i) {
    items.push_back({n, candidates[i].pattern, candidates[i].count, std::clamp(candidates[i].raw / top, 0.0, 1.0)});
  }
  return items;
}

template <class Counts, class Text>
std::vector<IntervalNGramItem> top_of(const Counts& counts, const Counts& files, std::uint8_t n, std::size_t keep,
                                      const Text& text) {
  std::vector<Candidate> candidates;
  for (const auto& [pattern, count] : counts) {
    auto f = files.find(pattern);
    if (auto c = candidate("", count, f == files.end() ? 0 : f->second)) {
      c->pattern = text(pattern);
      candidates.push_back(std::move(*c));
    }
  }
  return rank(std::move(candidates), n, keep);
}

}  // namespace

std::vector<IntervalNGramItem> top_interval_ngrams(const PatternCounts& counts, const PatternCounts& files,
                                                   std::uint8_t n, std::size_t keep) {
  return top_of(counts, files, n, keep, [](const std::string& pattern) { return pattern; });
}

// Only the patterns that recur are spelled out as text.
std::vector<IntervalNGramItem> top_interval_ngrams(const PatternCodeCounts& counts, const PatternCodeCounts& files,
                                                   std::uint8_t n, std::size_t keep) {
  return top_of(counts, files, n, keep, [n](std::uint64_t code) { return pattern_text(code, n); });
}

}  // namespace tv::midi_style
