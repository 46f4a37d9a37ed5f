/*
 * Provides the statistics of the style analysis and the comparators that make its sorts
 * deterministic. `quantile`, `mean_polyphony` and `track_activity_ratio` summarise note lists. The
 * order predicates rank role names by a fixed table, role-set keys by count and then piece count,
 * and paths component by component. The sort wrappers use stable sorts, or a bounded insertion
 * sort for notes, over those predicates. `mean_polyphony` reuses thread-local buffers, so each
 * thread keeps its own capacity.
 */
#include "midi_style/analysis/stats_helpers.hpp"

#include "common/text.hpp"

#include <array>
#include <chrono>
#include <cstring>

namespace tv::midi_style {
namespace {

// A name's index here is its place in `role_order`; `kUnknownRolePlace` puts any other text after
// all twelve.
constexpr std::array<std::string_view, 12> kRoleNames{"drums",          "bass",        "chords_comp", "pad",
                                                      "piano_keys",     "guitar",      "strings",     "brass",
                                                      "synth_arpeggio", "choir_voice", "lead",        "other"};
constexpr std::uint32_t kUnknownRolePlace = 99;
constexpr double kPolyphonyMin = 1.0;
constexpr double kPolyphonyMax = 32.0;

// NaN and non-positive values map to 0; callers clamp the upper end to the last index.
std::size_t saturating_index(double x) {
  if (std::isnan(x) || x <= 0) return 0;
  return static_cast<std::size_t>(x);
}

bool bytes_less(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  // The empty case skips `memcmp`, whose pointers may be null for empty views. When one string is
  // a prefix of the other, the shorter comes first, so "ab" sorts before "abc".
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return c != 0 ? c < 0 : a.size() < b.size();
}

// Splits a path into its parts: the root "/" when present, then the names between separators.
std::vector<std::string_view> path_parts(std::string_view path) {
  std::vector<std::string_view> parts;
  // Empty names are skipped, so "/a//b/" gives "/", "a" and "b", and "a//b" compares equal to
  // "a/b".
  if (!path.empty() && path.front() == '/') parts.push_back(path.substr(0, 1));
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t next = path.find('/', at);
    if (next == std::string_view::npos) next = path.size();
    if (next > at) parts.push_back(path.substr(at, next - at));
    at = next + 1;
  }
  return parts;
}

}  // namespace

// Only the two ranks that the quantile reads are put in place. Values that the order holds equal are the same
// number, except -0.0 beside 0.0, so a list that holds -0.0 is sorted whole to pick the same one as before.
double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  if (q < 0) q = 0;
  if (q > 1) q = 1;
  // Example: five values with q = 0.3 give pos 1.2, lo 1, hi 2 and t 0.2, so the result is 0.8 ×
  // rank 1 + 0.2 × rank 2.
  double pos = static_cast<double>(values.size() - 1) * q;
  std::size_t lo = std::min(saturating_index(std::floor(pos)), values.size() - 1);
  std::size_t hi = std::min(saturating_index(std::ceil(pos)), values.size() - 1);
  bool negative_zero = std::any_of(values.begin(), values.end(), [](double v) { return v == 0 && std::signbit(v); });
  if (negative_zero) {
    std::sort(values.begin(), values.end(), double_ascending);
  } else {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(lo), values.end(), double_ascending);
    if (hi != lo) {
      // After `nth_element`, every element past lo is not less than rank lo. The smallest of them
      // is rank lo+1, which is hi, and is swapped into slot hi.
      std::iter_swap(values.begin() + std::ptrdiff_t(hi),
                     std::min_element(values.begin() + std::ptrdiff_t(lo) + 1, values.end(), double_ascending));
    }
  }
  if (lo == hi) return values[lo];
  double t = pos - static_cast<double>(lo);
  return values[lo] * (1 - t) + values[hi] * t;
}

double mean_polyphony(const std::vector<MidiAnalysisNote>& notes) {
  if (notes.empty()) return 0;
  // Starts and ends in tick order, an end before a start at the same tick: two sorted lists walked as one.
  thread_local std::vector<std::uint64_t> starts, ends;
  starts.clear();
  ends.clear();
  for (const MidiAnalysisNote& n : notes) {
    starts.push_back(n.start_tick);
    ends.push_back(note_end(n));
  }
  // Each list is sorted on its own; the sweep needs only how many notes start and end at each
  // tick, not which note is which.
  if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
  if (!std::is_sorted(ends.begin(), ends.end())) std::sort(ends.begin(), ends.end());
  std::uint64_t previous = std::min(starts.front(), ends.front());
  std::int32_t sounding = 0;
  double weighted = 0;
  double covered = 0;
  for (std::size_t s = 0, e = 0; s < starts.size() || e < ends.size();) {
    // Ends go first on ties, so a note ending at the tick where another starts adds no overlap.
    bool end_first = s == starts.size() || (e < ends.size() && ends[e] <= starts[s]);
    std::uint64_t tick = end_first ? ends[e++] : starts[s++];
    // Only spans while something sounds are counted. Example: notes [0,4) and [2,6) give weighted
    // 2 + 4 + 2 = 8 over covered 6, a mean of 1.33.
    if (tick > previous && sounding > 0) {
      double span = static_cast<double>(tick - previous);
      weighted += sounding * span;
      covered += span;
    }
    // The count is kept at zero or above.
    sounding = std::max(sounding + (end_first ? -1 : +1), 0);
    previous = tick;
  }
  // No span sounded, for instance when every note has zero length; the result is 1.
  if (covered == 0) return 1;
  return std::clamp(weighted / covered, kPolyphonyMin, kPolyphonyMax);
}

std::string utc_seconds_string(std::int64_t seconds_since_epoch) {
  return seconds_since_epoch <= 0 ? "0" : std::to_string(seconds_since_epoch);
}

std::string utc_seconds_string() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return utc_seconds_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::uint32_t role_order(std::string_view role) {
  for (std::uint32_t i = 0; i < kRoleNames.size(); ++i) {
    if (kRoleNames[i] == role) return i;
  }
  return kUnknownRolePlace;
}

bool role_name_order(std::string_view a, std::string_view b) { return role_order(a) < role_order(b); }

std::size_t key_role_count(std::string_view key) {
  if (text::trim_white_space(key).empty()) return 0;
  // Example: "bass|drums" gives 2, "lead" gives 1, and a blank key gives 0.
  return static_cast<std::size_t>(std::count(key.begin(), key.end(), '|')) + 1;
}

bool key_count_order(std::string_view key_a, std::uint32_t count_a, std::string_view key_b, std::uint32_t count_b) {
  if (count_a != count_b) return count_a > count_b;
  std::size_t pieces_a = key_role_count(key_a);
  std::size_t pieces_b = key_role_count(key_b);
  // With equal counts, more pieces win: "bass|drums" comes before "lead".
  if (pieces_a != pieces_b) return pieces_a > pieces_b;
  return bytes_less(key_a, key_b);
}

bool role_count_order(std::string_view role_a, std::uint32_t count_a, std::string_view role_b, std::uint32_t count_b) {
  if (count_a != count_b) return count_a > count_b;
  return role_order(role_a) < role_order(role_b);
}

bool program_count_order(std::uint8_t program_a, std::uint32_t count_a, std::uint8_t program_b, std::uint32_t count_b) {
  if (count_a != count_b) return count_a > count_b;
  return program_a < program_b;
}

bool path_order(std::string_view a, std::string_view b) {
  std::vector<std::string_view> pa = path_parts(a);
  std::vector<std::string_view> pb = path_parts(b);
  std::size_t n = std::min(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (pa[i] != pb[i]) return bytes_less(pa[i], pb[i]);
  }
  // When every shared component matches, the path with fewer components comes first.
  return pa.size() < pb.size();
}

void sort_paths_small(std::vector<std::string>& paths) {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return path_order(a, b); });
}

// Notes come out of a track nearly in order (only overlapping notes trade places), so an insertion sort does the
// work in about one pass; past a budget of moves the rest is left to a merge sort. Both are stable, so the
// result is the same.
void sort_spans_by_start(std::vector<MidiAnalysisNote>& notes) {
  auto before = [](const MidiAnalysisNote& a, const MidiAnalysisNote& b) { return note_order(a, b); };
  // The budget is eight moves per note, shared across the whole pass rather than given to each
  // element.
  std::size_t budget = 8 * notes.size();
  for (std::size_t i = 1; i < notes.size(); ++i) {
    if (!before(notes[i], notes[i - 1])) continue;
    MidiAnalysisNote moving = notes[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, notes[j - 1]) && budget > 0; --j, --budget) notes[j] = notes[j - 1];
    // `moving` is put back even when the budget ran out partway through its move, so no note is
    // lost before the full sort.
    notes[j] = moving;
    if (budget == 0) {
      std::stable_sort(notes.begin(), notes.end(), before);
      return;
    }
  }
}

void sort_candidates(std::vector<MidiLeadCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), candidate_order);
}

void sort_role_scores(std::vector<MidiRoleScore>& scores) {
  std::stable_sort(scores.begin(), scores.end(), role_score_order);
}

double track_activity_ratio(const std::vector<MidiAnalysisNote>& notes) {
  if (notes.empty()) return 0;
  std::vector<MidiAnalysisNote> copy;  // only for notes out of order
  if (!std::is_sorted(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return note_order(a, b); })) {
    copy = notes;
    sort_spans_by_start(copy);
  }
  // `copy` stays empty only when the input was already sorted, because `notes` is not empty here.
  const std::vector<MidiAnalysisNote>& sorted = copy.empty() ? notes : copy;
  std::uint64_t denominator = 0;
  std::uint64_t covered = 0;
  std::uint64_t span_start = sorted.front().start_tick;
  std::uint64_t span_end = note_end(sorted.front());
  for (const MidiAnalysisNote& n : sorted) {
    denominator = std::max(denominator, note_end(n));
    // A note that starts at or before the current span's end joins that span, so touching notes
    // merge. Example: [0,4), [2,6) and [10,12) cover 6 + 2 = 8 of 12 ticks.
    if (n.start_tick <= span_end) {
      span_end = std::max(span_end, note_end(n));
      continue;
    }
    covered += span_end - span_start;
    span_start = n.start_tick;
    span_end = note_end(n);
  }
  covered += span_end - span_start;
  // The denominator is at least 1, which keeps the division defined when every note ends at tick
  // 0.
  double ratio = static_cast<double>(covered) / static_cast<double>(std::max<std::uint64_t>(denominator, 1));
  return std::min(ratio, 1.0);
}

}  // namespace tv::midi_style
