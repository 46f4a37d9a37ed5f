// Melodic measures of a note sequence: steps, leaps, their resolution and motif repetition.
#include "midi_style/analysis/melodic_stats.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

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
constexpr ClassBound kClassBounds[] = {{0.33, 0}, {0.9, 1}, {1.8, 2}};

double repeat_ratio(const MotifCounts& c) {
  if (c.windows == 0) return 0;
  return static_cast<double>(c.windows - c.distinct_patterns) / static_cast<double>(c.windows);
}

// Counts of small keys (below 2^31) in an open-addressed table that is reused from call to call.
class KeyCounts {
 public:
  void reset(std::size_t expected) {
    std::size_t size = 16;
    shift_ = 28;
    while (size < 2 * expected) {
      size *= 2;
      --shift_;
    }
    slots_.assign(size, Slot{});
    keys_.clear();
  }
  // Adds one to the key's count; true when the key is new.
  bool add(std::uint32_t key) {
    // The product's high bits make the slot: its low bits would follow the key's low bits alone, which hold the
    // few duration classes, and the probes would run long.
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::uint32_t(key * 0x9E3779B1u) >> shift_;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.count == 0) {
        slot = {key, 1};
        keys_.push_back(key);
        return true;
      }
      if (slot.key == key) {
        ++slot.count;
        return false;
      }
    }
  }
  const std::vector<std::uint32_t>& keys() const { return keys_; }
  std::size_t varied() const {
    std::size_t n = 0;
    for (const Slot& slot : slots_) n += slot.count >= 2;
    return n;
  }

 private:
  struct Slot {
    std::uint32_t key = 0;
    std::uint32_t count = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> keys_;
  int shift_ = 28;  // 32 less the bits of a slot's index
};

}  // namespace

std::uint8_t duration_class(double beats) {
  for (const ClassBound& b : kClassBounds) {
    if (beats < b.below) return b.duration_class;
  }
  return 3;
}

// A window's code holds its intervals (5 bits each) above its duration classes (2 bits each): 28 bits for 4 tokens.
MotifCounts motif_repeat_stats(const std::vector<MotifToken>& tokens, std::size_t w) {
  MotifCounts c;
  if (w == 0 || w > 4 || tokens.size() < w) return c;
  thread_local KeyCounts patterns, intervals;
  c.windows = tokens.size() - w + 1;
  patterns.reset(c.windows);
  // Each window's code rolls on from the last one's: the token that left falls off the top.
  const std::uint32_t interval_mask = (1u << (5 * w)) - 1, class_mask = (1u << (2 * w)) - 1;
  std::uint32_t code_intervals = 0;
  std::uint32_t code_classes = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    code_intervals =
        ((code_intervals << 5) | static_cast<std::uint32_t>(tokens[k].interval + kMaxMotifInterval)) & interval_mask;
    code_classes = ((code_classes << 2) | tokens[k].duration_class) & class_mask;
    if (k + 1 >= w) patterns.add((code_intervals << 8) | code_classes);
  }
  c.distinct_patterns = patterns.keys().size();
  intervals.reset(c.distinct_patterns);
  // Duration classes take 8 bits at most: counted in a plain table.
  std::array<std::uint32_t, 256> classes{};
  for (std::uint32_t code : patterns.keys()) {
    intervals.add(code >> 8);
    ++classes[code & 0xFFu];
  }
  c.interval_patterns = intervals.keys().size();
  c.varied_interval_patterns = intervals.varied();
  for (std::uint32_t count : classes) {
    c.class_patterns += count > 0;
    c.varied_class_patterns += count >= 2;
  }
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
    if (std::abs(i) < kStepBelow) ++steps;
    if (std::abs(i) >= kLeap) ++leaps;
  }
  s.step_ratio = moves == 0 ? 0 : static_cast<double>(steps) / static_cast<double>(moves);
  s.leap_ratio = moves == 0 ? 0 : static_cast<double>(leaps) / static_cast<double>(moves);
  std::size_t leaps_with_next = 0, resolved = 0;
  for (std::size_t k = 0; k + 1 < intervals.size(); ++k) {
    int a = intervals[k], b = intervals[k + 1];
    if (std::abs(a) < kLeap) continue;
    ++leaps_with_next;
    if (((a > 0 && b < 0) || (a < 0 && b > 0)) && std::abs(b) <= kResolutionMax) ++resolved;
  }
  s.contrary_resolution_after_leap_ratio =
      leaps_with_next == 0 ? 0 : static_cast<double>(resolved) / static_cast<double>(leaps_with_next);
}

void fill_motifs(const std::vector<MidiAnalysisNote>& notes, double ppq, MidiLeadStats& s) {
  if (notes.size() < kMinNotesForMotifs) return;
  std::vector<MotifToken> tokens;
  tokens.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    int interval = i == 0 ? 0 : int{notes[i].pitch} - int{notes[i - 1].pitch};
    interval = std::clamp(interval, -kMaxMotifInterval, kMaxMotifInterval);
    tokens.push_back(
        {static_cast<std::int8_t>(interval), duration_class(static_cast<double>(notes[i].dur_ticks) / ppq)});
  }
  MotifCounts w3 = motif_repeat_stats(tokens, 3);
  MotifCounts w4 = motif_repeat_stats(tokens, 4);
  s.motif3_repeat_ratio = repeat_ratio(w3);
  s.motif4_repeat_ratio = repeat_ratio(w4);
  std::size_t varied =
      w3.varied_class_patterns + w3.varied_interval_patterns + w4.varied_class_patterns + w4.varied_interval_patterns;
  std::size_t total = w3.class_patterns + w3.interval_patterns + w4.class_patterns + w4.interval_patterns;
  s.motif_variation_ratio = total == 0 ? 0 : static_cast<double>(varied) / static_cast<double>(total);
}

}  // namespace tv::midi_style
