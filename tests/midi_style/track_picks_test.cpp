/*
 * Checks how pick_bass_track and pick_chords_track choose a track index from a list of synthetic
 * tracks, and the score terms of bass_pick_score and chords_pick_score behind those choices. Two
 * builders make the tracks: single-pitch lines and four-note stacks, both timed at 480 ticks per
 * quarter, which is also the value the picks are given. A parameterized table pairs each track
 * list with the expected bass and chords indices, or nullopt when no track qualifies. Separate
 * tests pin each score term at its boundary values.
 */
#include "midi_style/analysis/track_picks.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tv::midi_style;

// `count` notes of one pitch, a quarter note apart and 400 ticks long, or stacked as chords of four.
MidiAnalysisTrack line(int count, std::uint8_t pitch, std::uint8_t channel = 0, const char* name = nullptr) {
  MidiAnalysisTrack t;
  // Each note starts at i·480 and lasts 400 ticks, so no two notes overlap and the line is fully
  // monophonic.
  for (int i = 0; i < count; ++i) t.notes.push_back({std::uint64_t(i) * 480, 400, pitch, 90, channel});
  t.channels.add(channel);
  if (name) t.name = name;
  return t;
}
MidiAnalysisTrack chords(int count, std::uint8_t root, const char* name = nullptr) {
  MidiAnalysisTrack t;
  for (int i = 0; i < count; ++i) {
    // Note i sits on beat i/4 at pitch root + 4·(i%4), so root 48 gives stacks 48,52,56,60. A
    // count not divisible by four leaves the last stack short; for example, 15 notes end with a
    // three-note stack.
    t.notes.push_back({std::uint64_t(i / 4) * 480, 400, static_cast<std::uint8_t>(root + (i % 4) * 4), 90, 0});
  }
  t.channels.add(0);
  if (name) t.name = name;
  return t;
}

// One table row: the expected bass and chords indices into tracks, where nullopt means no track
// qualifies.
struct PickCase {
  const char* name;
  std::vector<MidiAnalysisTrack> tracks;
  std::optional<std::size_t> bass;
  std::optional<std::size_t> chords;
};

class TrackPicks : public testing::TestWithParam<PickCase> {};

// Both picks run on the same list, so one track can win bass and chords at once, as in
// equal_scores_keep_the_first.
TEST_P(TrackPicks, PickTheseTracks) {
  EXPECT_EQ(pick_bass_track(GetParam().tracks, 480), GetParam().bass);
  EXPECT_EQ(pick_chords_track(GetParam().tracks, 480), GetParam().chords);
}

// The rows pin the thresholds the expectations show: ten notes for bass, sixteen for chords,
// channel 9 and drum-like labels excluded, ties kept at the lower index, and a bass name beating a
// lower line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackPicks,
    testing::Values(PickCase{"nine_notes_are_too_few_for_bass", {line(9, 36)}, std::nullopt, std::nullopt},
                    PickCase{"ten_notes_can_be_bass", {line(10, 36)}, 0, std::nullopt},
                    PickCase{"fifteen_notes_are_too_few_for_chords", {chords(15, 48)}, 0, std::nullopt},
                    PickCase{"sixteen_notes_can_be_chords", {line(10, 72), chords(16, 48)}, 0, 1},
                    PickCase{"drum_channel_never", {line(20, 36, 9, "Bass")}, std::nullopt, std::nullopt},
                    PickCase{"bass_drum_label_passed_over", {line(20, 36, 0, "Bass Drum"), line(20, 80, 1)}, 1, 1},
                    PickCase{"perc_label_passed_over", {line(20, 36, 0, "Percussion")}, std::nullopt, std::nullopt},
                    PickCase{"equal_scores_keep_the_first", {line(20, 36), line(20, 36)}, 0, 0},
                    PickCase{"lower_line_wins_bass", {line(20, 60), line(20, 33)}, 1, 0},
                    PickCase{
                        "bass_name_wins_over_a_lower_line", {line(20, 30), line(20, 50, 1, "Fretless Bass")}, 1, 0},
                    PickCase{"chords_beat_a_line", {line(40, 60), chords(40, 60)}, 0, 1},
                    PickCase{"only_drums_and_a_short_melody",
                             {line(40, 38, 9, "Drums"), line(9, 72, 1, "Melody")},
                             std::nullopt,
                             std::nullopt},
                    PickCase{"empty_file", {}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the five fields the pick scores are tested on are set; every other MidiLeadStats field
// keeps its default.
MidiLeadStats stats(double avg, int lo, int hi, double mono, double density) {
  MidiLeadStats s;
  s.avg_pitch = avg;
  s.pitch_min = lo;
  s.pitch_max = hi;
  s.monophony_ratio = mono;
  s.density_notes_per_bar = density;
  return s;
}

TEST(BassPickScore, TermsAndTheirBounds) {
  // Expected values are spelled out as sums of their terms. The first row hits every bonus; the
  // last row (average 70, top note 90, no monophony, density 11) earns only penalties, totalling
  // -40.
  EXPECT_DOUBLE_EQ(bass_pick_score(stats(40, 30, 50, 1, 4), "my bass "), 20 * 1.6 + 55 + 30 + 8 + 8 + 4);
  EXPECT_DOUBLE_EQ(bass_pick_score(stats(65, 60, 78, 0.75, 0.4), ""), 4);    // 65 gets no low-average bonus
  EXPECT_DOUBLE_EQ(bass_pick_score(stats(64.9, 60, 79, 0.75, 10), ""), 16);  // top note 79 gets no bonus
  EXPECT_DOUBLE_EQ(bass_pick_score(stats(70, 60, 90, 0, 11), ""), -40);
}

TEST(ChordsPickScore, TermsAndTheirBounds) {
  // A range of 12 against 11 is the edge of the six-point range term. The third row adds a
  // rhythm-guitar label with high density; the fourth, full monophony with zero density, costs 30
  // and 10.
  EXPECT_DOUBLE_EQ(chords_pick_score(stats(60, 48, 60, 0.65, 2), ""), 6);  // range 12
  EXPECT_DOUBLE_EQ(chords_pick_score(stats(60, 48, 59, 0.65, 2), ""), 0);  // range 11
  EXPECT_DOUBLE_EQ(chords_pick_score(stats(60, 48, 59, 0, 100), "rhythm guitar "), 25 + 60 + 25);
  EXPECT_DOUBLE_EQ(chords_pick_score(stats(60, 48, 59, 1, 0), ""), -30 - 10);
}

}  // namespace
