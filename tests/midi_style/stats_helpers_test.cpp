/*
 * Checks the numeric and ordering helpers used in MIDI analysis. These cover quantile
 * interpolation with its NaN and out-of-range handling, polyphony and activity measured over note
 * spans, and timestamp text. They also cover the comparators that rank roles, role sets, counts,
 * paths, scores, candidates and notes. Most cases compare against hand-worked numbers, or against
 * a standard sort given the same comparator.
 */
#include "midi_style/analysis/stats_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tv::midi_style;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a note from its start tick and duration, with velocity 100 and pitch defaulting to 60.
MidiAnalysisNote span(std::uint64_t start, std::uint64_t dur, std::uint8_t pitch = 60) {
  return {start, dur, pitch, 100, 0};
}

TEST(Quantile, InterpolatesBetweenNearestRanks) {
  struct Case {
    std::vector<double> values;
    double q;
    double expected;
  };
  // The position is (n - 1) * q between sorted ranks, so {10, 20} at 0.9 gives 10 * 0.1 + 20 * 0.9
  // = 19. An empty input yields 0. A q below 0 or above 1 clamps to the smallest or largest value,
  // and a NaN q behaves like 0.
  for (const Case& c : std::vector<Case>{{{3, 1, 2}, 0.5, 2},
                                         {{1, 2, 3, 4}, 0.5, 2.5},
                                         {{10, 20}, 0.9, 19},
                                         {{5}, 0.3, 5},
                                         {{}, 0.5, 0},
                                         {{4, 1, 9}, -1, 1},
                                         {{4, 1, 9}, 2, 9},
                                         {{4, 1, 9}, kNaN, 1}}) {
    SCOPED_TRACE(c.q);
    EXPECT_DOUBLE_EQ(quantile(c.values, c.q), c.expected);
  }
}

TEST(Quantile, NaNValuesSortAfterTheNumbers) {
  // NaN values rank after every number, so {NaN, 3, 1, NaN, 2} orders as 1, 2, 3, NaN, NaN. q 0.5
  // lands on rank 2, which is 3, and q 1 on {NaN, 3, 1} lands on a NaN.
  EXPECT_DOUBLE_EQ(quantile({kNaN, 3, 1, kNaN, 2}, 0), 1);
  EXPECT_DOUBLE_EQ(quantile({kNaN, 3, 1, kNaN, 2}, 0.5), 3);
  EXPECT_TRUE(std::isnan(quantile({kNaN, 3, 1}, 1)));
}

// Only the ranks it reads are put in place; the answer must be the one of a full sort, for every rank.
TEST(Quantile, PartialOrderingGivesTheFullSortAnswer) {
  std::vector<double> values;
  // 41 values with repeats, since (i * 17) % 23 only takes 23 values, and every third one is
  // offset by 0.5, so both equal and close ranks occur.
  for (int i = 0; i < 41; ++i) values.push_back(double((i * 17) % 23) + (i % 3 == 0 ? 0.5 : 0.0));
  for (double q : {0.0, 0.1, 0.25, 0.33, 0.5, 0.75, 0.9, 0.99, 1.0}) {
    SCOPED_TRACE(q);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // The expected value repeats the interpolation formula exactly, because EXPECT_EQ compares the
    // doubles exactly and a different arithmetic order could differ in the last place.
    double pos = double(sorted.size() - 1) * q;
    auto lo = std::size_t(std::floor(pos)), hi = std::size_t(std::ceil(pos));
    double t = pos - double(lo);
    double expected = lo == hi ? sorted[lo] : sorted[lo] * (1 - t) + sorted[hi] * t;
    EXPECT_EQ(quantile(values, q), expected);
  }
}

TEST(MeanPolyphony, WeighsSoundingTimeOnly) {
  struct Case {
    const char* name;
    std::vector<MidiAnalysisNote> notes;
    double expected;
  };
  std::vector<MidiAnalysisNote> forty(40, span(0, 10));
  // The average number of sounding notes over the ticks where at least one sounds. Half overlap is
  // 1, 2, 1 over three 5-tick slices: 20 note-ticks over 15 ticks. Silence between notes is left
  // out, so that pair averages 1. Forty identical spans give 32, so the count is held to 32. A
  // lone zero-length note gives 1, and no notes give 0.
  for (const Case& c : std::vector<Case>{{"one note", {span(0, 10)}, 1},
                                         {"end meets start", {span(0, 10), span(10, 10)}, 1},
                                         {"same span twice", {span(0, 10), span(0, 10)}, 2},
                                         {"half overlap", {span(0, 10), span(5, 10)}, 20.0 / 15},
                                         {"silence between", {span(0, 10), span(100, 10)}, 1},
                                         {"forty at once", forty, 32},
                                         {"only zero lengths", {span(5, 0)}, 1},
                                         {"empty", {}, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(mean_polyphony(c.notes), c.expected);
  }
}

TEST(UtcSeconds, WholeSecondsAndZeroBeforeTheEpoch) {
  // Negative times print as "0". The call without an argument gives the current time, which is
  // only checked to be later than a fixed point.
  EXPECT_EQ(utc_seconds_string(0), "0");
  EXPECT_EQ(utc_seconds_string(-5), "0");
  EXPECT_EQ(utc_seconds_string(1700000000), "1700000000");
  EXPECT_GT(std::stoll(utc_seconds_string()), 1700000000);
}

TEST(RoleOrder, CanonicalPlacesAndNinetyNine) {
  // Listed roles get fixed places, and anything else, including the case variant "Drums", gets 99.
  // So the stable sort puts unknown roles last and keeps equal roles in input order.
  EXPECT_EQ(role_order("drums"), 0u);
  EXPECT_EQ(role_order("choir_voice"), 9u);
  EXPECT_EQ(role_order("other"), 11u);
  for (const char* unknown : {"Drums", "", "vocals"}) EXPECT_EQ(role_order(unknown), 99u) << unknown;
  std::vector<std::string> roles{"other", "Drums", "lead", "bass", "drums", "bass"};
  std::stable_sort(roles.begin(), roles.end(), [](auto& a, auto& b) { return role_name_order(a, b); });
  EXPECT_EQ(roles, (std::vector<std::string>{"drums", "bass", "bass", "lead", "other", "Drums"}));
}

TEST(KeyRoleCount, CountsPiecesOfNonBlankKeys) {
  // The key is split on '|' with empty pieces counted, so "bass||lead" is 3; an empty or all-space
  // key counts 0.
  EXPECT_EQ(key_role_count(""), 0u);
  EXPECT_EQ(key_role_count("   "), 0u);
  EXPECT_EQ(key_role_count("bass"), 1u);
  EXPECT_EQ(key_role_count("bass|drums|lead"), 3u);
  EXPECT_EQ(key_role_count("bass||lead"), 3u);
}

TEST(RoleSetOrder, CountThenPiecesThenBytes) {
  // Higher count first ("z" with 6), then more pieces ("bass|drums" before the single roles), then
  // byte order of the key.
  std::vector<RoleSetCount> sets{{"lead", 5}, {"drums", 5}, {"bass|drums", 5}, {"bass", 5}, {"z", 6}};
  std::stable_sort(sets.begin(), sets.end(), role_set_order);
  std::vector<std::string> keys;
  for (auto& s : sets) keys.push_back(s.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "bass|drums", "bass", "drums", "lead"}));
}

TEST(CountOrders, RoleAndProgramCounts) {
  // Each name is passed with its count: the larger count comes first, then names ascending. The
  // result is false when the first pair would not come first.
  EXPECT_TRUE(role_count_order("lead", 3, "bass", 2));
  EXPECT_TRUE(role_count_order("bass", 3, "lead", 3));
  EXPECT_FALSE(role_count_order("lead", 3, "bass", 3));
  // Larger count first, then the lower program number.
  EXPECT_TRUE(program_count_order(40, 3, 10, 2));
  EXPECT_TRUE(program_count_order(10, 3, 40, 3));
}

TEST(PathOrder, ComparesPartByPart) {
  // Paths compare one '/'-separated part at a time, bytewise, with a part that is a prefix of
  // another placed first. "B.mid" precedes "a" because 'B' < 'a'. "/m/a/x.mid" precedes
  // "/m/a-b.mid" because the part "a" is a prefix of "a-b.mid"; a whole-string comparison would
  // put it after, since '/' > '.'.
  std::vector<std::string> paths{"/m/b.mid", "/m/b/c.mid", "/m/a.mid", "/m/B.mid", "/m/a-b.mid", "/m/a/x.mid"};
  sort_paths_small(paths);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/m/B.mid", "/m/a/x.mid", "/m/a-b.mid", "/m/a.mid", "/m/b/c.mid", "/m/b.mid"}));
}

TEST(DoubleOrders, NaNScoresNeitherBreakNorReorderTheNumbers) {
  std::vector<MidiRoleScore> scores;
  std::vector<double> values{3, kNaN, 7, 7, kNaN, -1, 12, kNaN, 0};
  for (std::size_t i = 0; i < values.size(); ++i) scores.push_back({std::to_string(i), values[i], {}});
  // Only rounds where round % 3 == 0 add a number and the rest add NaN, so the largest score is 39
  // and NaN values are mixed in among the numbers.
  for (int round = 0; round < 40; ++round) scores.push_back({"x", round % 3 ? kNaN : round * 1.0, {}});
  // Scores must end up in descending order with every NaN at the end, and no entry may be lost.
  sort_role_scores(scores);
  EXPECT_EQ(scores[0].score, 39);
  std::size_t first_nan = 0;
  while (first_nan < scores.size() && !std::isnan(scores[first_nan].score)) ++first_nan;
  for (std::size_t i = first_nan; i < scores.size(); ++i) EXPECT_TRUE(std::isnan(scores[i].score));
  for (std::size_t i = 1; i < first_nan; ++i) EXPECT_GE(scores[i - 1].score, scores[i].score);
  EXPECT_EQ(scores.size(), values.size() + 40);
}

TEST(CandidateOrder, EqualScoresKeepTrackOrder) {
  std::vector<MidiLeadCandidate> c(4);
  // Scores 5, 9, 5, 9 sort descending, and equal scores keep track index order: 1, 3, then 0, 2.
  double scores[] = {5, 9, 5, 9};
  for (std::size_t i = 0; i < 4; ++i) {
    c[i].track_index = i;
    c[i].score = scores[i];
  }
  sort_candidates(c);
  EXPECT_EQ(c[0].track_index, 1u);
  EXPECT_EQ(c[1].track_index, 3u);
  EXPECT_EQ(c[2].track_index, 0u);
  EXPECT_EQ(c[3].track_index, 2u);
}

TEST(NoteSort, SameAsAStableSortWhetherNearlyOrderedOrReversed) {
  struct Case {
    const char* name;
    std::vector<MidiAnalysisNote> notes;
  };
  std::vector<MidiAnalysisNote> nearly, reversed, ties;
  for (std::uint8_t i = 0; i < 200; ++i) {
    // Within each block of three the starts run +5, +5, +0, so one element in three is slightly
    // out of place. Velocity is i and unique, so any reordering of notes with equal start and
    // pitch shows up.
    nearly.push_back({std::uint64_t(i / 3) * 10 + (i % 3 == 2 ? 0 : 5), 1, std::uint8_t(60 + i % 7), i, 0});
    reversed.push_back({std::uint64_t(200 - i), 1, 60, i, 0});
    ties.push_back({std::uint64_t(i % 4), 1, std::uint8_t(60 + i % 2), i, 0});  // velocity tells ties apart
  }
  for (const Case& c : {Case{"nearly ordered", nearly}, Case{"reversed", reversed}, Case{"many ties", ties}}) {
    SCOPED_TRACE(c.name);
    std::vector<MidiAnalysisNote> ours = c.notes;
    std::vector<MidiAnalysisNote> reference = c.notes;
    // The result must match a stable sort under note_order element for element, ties included.
    sort_spans_by_start(ours);
    std::stable_sort(reference.begin(), reference.end(), note_order);
    ASSERT_EQ(ours.size(), reference.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].start_tick, reference[i].start_tick);
      EXPECT_EQ(ours[i].pitch, reference[i].pitch);
      EXPECT_EQ(ours[i].velocity, reference[i].velocity) << i;
    }
  }
}

TEST(ActivityRatio, UnionOfSpansOverTheLastEnd) {
  // The union of spans divided by the last end tick: 480 sounding ticks over an end at 960 give
  // 0.5. Overlapping 0-100 and 50-150 cover all 150 ticks. A zero-length note or no notes give 0.
  // A span starting 10 below UINT64_MAX is clamped at UINT64_MAX rather than wrapping, which
  // leaves 10 active ticks.
  EXPECT_DOUBLE_EQ(track_activity_ratio({span(480, 480)}), 0.5);
  EXPECT_DOUBLE_EQ(track_activity_ratio({span(50, 100), span(0, 100)}), 1.0);
  EXPECT_DOUBLE_EQ(track_activity_ratio({span(0, 100), span(200, 100)}), 200.0 / 300);
  EXPECT_DOUBLE_EQ(track_activity_ratio({span(0, 0)}), 0);
  EXPECT_DOUBLE_EQ(track_activity_ratio({}), 0);
  EXPECT_DOUBLE_EQ(track_activity_ratio({span(UINT64_MAX - 10, 100)}), 10.0 / static_cast<double>(UINT64_MAX));
}

}  // namespace
