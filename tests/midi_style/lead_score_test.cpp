/*
 * Tests the rule-based lead-track scoring, where lead_rules turns a track plus precomputed
 * MidiLeadStats into a score and an ordered list of reason strings. A baseline built by
 * quiet_stats and quiet_track is changed one field at a time, so only the rule under test can
 * change the outcome. Table cases find the threshold at which each reason appears. Other tests
 * check the exact score sum for a full lead track, the drum penalties, rest_ratio, the program
 * bias table, the clamped linear confidence mapping, and candidate collection from a built
 * Standard MIDI File.
 */
#include "midi_style/analysis/lead_score.hpp"
#include "midi_style/analysis/track_extract.hpp"
#include "smf_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tv::midi_style;

// Aggregate-initialises a note in the parameter order start tick, duration, pitch, velocity,
// channel; the defaults give pitch 70 and velocity 100 on channel 0.
MidiAnalysisNote n(std::uint64_t start, std::uint64_t dur, std::uint8_t pitch = 70, std::uint8_t vel = 100,
                   std::uint8_t ch = 0) {
  return {start, dur, pitch, vel, ch};
}

// Statistics that fire few rules: 100 notes, mid monophony, a register between the rule bands.
MidiLeadStats quiet_stats() {
  MidiLeadStats s;
  s.note_count = 100;
  s.avg_pitch = 90;
  s.pitch_min = 60;
  s.pitch_max = 100;
  s.monophony_ratio = 0.5;
  s.avg_note_beats = 2;
  s.density_notes_per_bar = 15;
  s.phrase_count = 0;
  s.avg_phrase_notes = 1;
  return s;
}

MidiAnalysisTrack quiet_track() {
  MidiAnalysisTrack t;
  // The two notes touch, so the track has no gap and rest_ratio over it is 0.
  t.notes = {n(0, 480, 70, 50), n(480, 480, 70, 50)};  // no rests
  t.channels.add(0);
  return t;
}

bool has(const std::vector<std::string>& reasons, const std::string& r) {
  return std::find(reasons.begin(), reasons.end(), r) != reasons.end();
}

// One table row: set edits the baseline stats, present names a reason that must appear, and absent
// lists reasons that must not.
struct BoundaryCase {
  const char* name;
  std::function<void(MidiLeadStats&)> set;
  const char* present;  // "" for none
  std::vector<std::string> absent;
};

class LeadRuleBoundaries : public testing::TestWithParam<BoundaryCase> {};

// Applies the row's edit to a fresh baseline each time, so rows never leak into each other; the
// full reason list is printed when a presence check fails.
TEST_P(LeadRuleBoundaries, FireAsTheBoundsSay) {
  MidiLeadStats s = quiet_stats();
  GetParam().set(s);
  LeadScore score = lead_rules(quiet_track(), s);
  // Dereferencing the C string tests for a non-empty name, so rows with "" only check absences.
  if (*GetParam().present) {
    EXPECT_TRUE(has(score.reasons, GetParam().present)) << testing::PrintToString(score.reasons);
  }
  for (const auto& r : GetParam().absent) EXPECT_FALSE(has(score.reasons, r)) << r;
}

// Each group is used whole as an absence list: a value that lies between all the bands of a group
// must fire none of that group's reasons.
const std::vector<std::string> kCountReasons{"too few notes", "few notes", "very dense track"};
const std::vector<std::string> kRegisterReasons{"low register", "mid-low register", "melody register",
                                                "very high register"};
const std::vector<std::string> kDensityReasons{"very high density", "lead-like density", "too sparse"};
const std::vector<std::string> kLengthReasons{"ultra short notes", "very short notes", "usable lead note length"};

// Rows come in pairs that straddle one threshold. For example, note_count 7 gives "too few notes"
// and 8 gives "few notes"; 20 and 6000 fire none of the count reasons, and 6001 gives "very dense
// track". The range rows use spans 64 - 10 = 54 and 65 - 10 = 55. The final lambda names each test
// instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadRuleBoundaries,
    testing::Values(
        BoundaryCase{"notes_7", [](auto& s) { s.note_count = 7; }, "too few notes", {"few notes"}},
        BoundaryCase{"notes_8", [](auto& s) { s.note_count = 8; }, "few notes", {"too few notes"}},
        BoundaryCase{"notes_20", [](auto& s) { s.note_count = 20; }, "", kCountReasons},
        BoundaryCase{"notes_6000", [](auto& s) { s.note_count = 6000; }, "", kCountReasons},
        BoundaryCase{"notes_6001", [](auto& s) { s.note_count = 6001; }, "very dense track", {}},
        BoundaryCase{"pitch_44_9", [](auto& s) { s.avg_pitch = 44.9; }, "low register", {"mid-low register"}},
        BoundaryCase{"pitch_45", [](auto& s) { s.avg_pitch = 45; }, "mid-low register", {"low register"}},
        BoundaryCase{"pitch_55", [](auto& s) { s.avg_pitch = 55; }, "melody register", {"mid-low register"}},
        BoundaryCase{"pitch_86", [](auto& s) { s.avg_pitch = 86; }, "", kRegisterReasons},
        BoundaryCase{"pitch_96", [](auto& s) { s.avg_pitch = 96; }, "", kRegisterReasons},
        BoundaryCase{"pitch_96_5", [](auto& s) { s.avg_pitch = 96.5; }, "very high register", {}},
        BoundaryCase{"top_51", [](auto& s) { s.pitch_max = 51; }, "top note too low", {}},
        BoundaryCase{"top_52", [](auto& s) { s.pitch_max = 52; }, "", {"top note too low"}},
        BoundaryCase{"density_12", [](auto& s) { s.density_notes_per_bar = 12; }, "lead-like density", {}},
        BoundaryCase{"density_2", [](auto& s) { s.density_notes_per_bar = 2; }, "lead-like density", {}},
        BoundaryCase{"density_18", [](auto& s) { s.density_notes_per_bar = 18; }, "", kDensityReasons},
        BoundaryCase{"density_18_1", [](auto& s) { s.density_notes_per_bar = 18.1; }, "very high density", {}},
        BoundaryCase{"density_0_59", [](auto& s) { s.density_notes_per_bar = 0.59; }, "too sparse", {}},
        BoundaryCase{"density_0_6", [](auto& s) { s.density_notes_per_bar = 0.6; }, "", kDensityReasons},
        BoundaryCase{"beats_1_6", [](auto& s) { s.avg_note_beats = 1.6; }, "usable lead note length", {}},
        BoundaryCase{"beats_1_61", [](auto& s) { s.avg_note_beats = 1.61; }, "", kLengthReasons},
        BoundaryCase{"beats_0_079", [](auto& s) { s.avg_note_beats = 0.079; }, "ultra short notes", {}},
        BoundaryCase{"beats_0_08", [](auto& s) { s.avg_note_beats = 0.08; }, "very short notes", {}},
        BoundaryCase{"beats_0_18", [](auto& s) { s.avg_note_beats = 0.18; }, "usable lead note length", {}},
        BoundaryCase{"mono_0_92", [](auto& s) { s.monophony_ratio = 0.92; }, "very monophonic", {}},
        BoundaryCase{"mono_0_919", [](auto& s) { s.monophony_ratio = 0.919; }, "monophony 0.92", {"very monophonic"}},
        BoundaryCase{"phrase_notes_2", [](auto& s) { s.avg_phrase_notes = 2; }, "phrase size ok", {}},
        BoundaryCase{"phrase_notes_18", [](auto& s) { s.avg_phrase_notes = 18; }, "phrase size ok", {}},
        BoundaryCase{"phrase_notes_18_5", [](auto& s) { s.avg_phrase_notes = 18.5; }, "", {"phrase size ok"}},
        BoundaryCase{"range_54", [](auto& s) { s.pitch_min = 10, s.pitch_max = 64; }, "", {"very wide range"}},
        BoundaryCase{"range_55", [](auto& s) { s.pitch_min = 10, s.pitch_max = 65; }, "very wide range", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The range bonus adds 6 to the score without any reason string. Spans 36 and 7 earn it while 37
// and 6 do not, so the band is inclusive at both ends.
TEST(LeadRules, RangeBonusWithoutReason) {
  auto score_with_range = [](int lo, int hi) {
    MidiLeadStats s = quiet_stats();
    s.pitch_min = lo;
    s.pitch_max = hi;
    return lead_rules(quiet_track(), s).score;
  };
  EXPECT_DOUBLE_EQ(score_with_range(60, 96) - score_with_range(60, 97), 6);  // 36 and 37
  EXPECT_DOUBLE_EQ(score_with_range(60, 67) - score_with_range(60, 66), 6);  // 7 and 6
}

// A track built to fire every positive rule; both the order of the reasons and the exact score are
// checked.
TEST(LeadRules, AFullLeadTrackWithEveryReasonInOrder) {
  MidiAnalysisTrack t;
  t.name = "Lead";
  t.instrument_name = "Alto Sax";
  t.notes = {n(0, 480), n(960, 480)};  // rest ratio 480 / 1440
  t.channels.add(0);
  t.pitch_bends.push_back({0, 100, 0});
  // Program value 65 is reported one-based as "program 66" and falls in the 64 to 71 band, whose
  // bias is +12.
  t.program_changes = {{0, 65, 0}};
  t.programs = {65};
  MidiLeadStats s;
  s.note_count = 100;
  s.monophony_ratio = 0.97;
  s.avg_pitch = 70;
  s.pitch_min = 60;
  s.pitch_max = 80;
  s.density_notes_per_bar = 6;
  s.avg_note_beats = 0.5;
  s.long_ratio = 0.2;
  s.short_ratio = 0.3;
  s.phrase_count = 10;
  s.avg_phrase_gap_beats = 1;
  s.avg_phrase_notes = 8;
  s.strong_beat_triad_ratio = 0.5;
  s.phrase_end_tonic_or_triad_ratio = 0.5;
  LeadScore score = lead_rules(t, s);
  EXPECT_EQ(score.reasons, (std::vector<std::string>{"lead/solo/melody name", "melodic instrument hint",
                                                     "monophony 0.97", "very monophonic", "melody register",
                                                     "lead-like density", "usable lead note length", "phrase size ok",
                                                     "rest ratio 0.33", "pitch bend present", "program 66 bias +12"}));
  // Rest term: the ratio 1/3 lies 0.1533 above 0.18 on a 0.22-wide ramp, so (1 - 0.697) * 10 gives
  // about 3.03.
  double rest = (1 - (1.0 / 3 - 0.18) / 0.22) * 10;
  // The expected score is written as one term per fired rule, so a change to any single weight
  // breaks this sum.
  EXPECT_NEAR(score.score, 35 + 15 + 12 + 0.47 * 70 + 6 + 12 + 12 + 5 + 16.2 + 4 + rest + 2 + 6 + 12 + 9 + 6, 1e-9);
}

// Channel 9 (zero-based) and the name "Drums" each add a reason, and both must come first.
// Together they must lower the score by exactly 140 against the same track without them.
TEST(LeadRules, DrumChannelAndNamePenalties) {
  MidiAnalysisTrack t = quiet_track();
  t.name = "Drums";
  t.channels.add(9);
  LeadScore with = lead_rules(t, quiet_stats());
  EXPECT_EQ(std::vector<std::string>(with.reasons.begin(), with.reasons.begin() + 2),
            (std::vector<std::string>{"drum channel", "drum/perc name"}));
  EXPECT_DOUBLE_EQ(lead_rules(quiet_track(), quiet_stats()).score - with.score, 140);
}

// Each case is a minimal track that also carries one key-pressure event, so "aftertouch present"
// must appear alongside the case's own rest or velocity reason. Velocity 27 and 28 straddle the
// very-low/low boundary.
TEST(LeadRules, RestsVelocityAndPressure) {
  struct Case {
    const char* name;
    std::vector<MidiAnalysisNote> notes;
    const char* reason;
  };
  for (const Case& c : std::vector<Case>{{"one note", {n(0, 480)}, "almost no rests"},
                                         {"far apart", {n(0, 10), n(1000, 10)}, "very sparse"},
                                         {"very quiet", {n(0, 480, 70, 27)}, "very low velocity"},
                                         {"quiet", {n(0, 480, 70, 28)}, "low velocity"}}) {
    SCOPED_TRACE(c.name);
    MidiAnalysisTrack t;
    t.notes = c.notes;
    t.key_pressure.push_back({0, 60, 10, 0});
    LeadScore s = lead_rules(t, quiet_stats());
    EXPECT_TRUE(has(s.reasons, c.reason)) << testing::PrintToString(s.reasons);
    EXPECT_TRUE(has(s.reasons, "aftertouch present"));
  }
  // The rest ratio is gap time over the span from the first start to the last end: a 480-tick gap
  // in 0 to 1440.
  EXPECT_DOUBLE_EQ(rest_ratio({n(0, 480), n(960, 480)}), 480.0 / 1440);
  // The note listed second lasts from 0 to 2000 and covers 960 to 1440, so no gap remains even
  // though the input is unsorted.
  EXPECT_DOUBLE_EQ(rest_ratio({n(960, 480), n(0, 2000)}), 0);
  EXPECT_DOUBLE_EQ(rest_ratio({n(100, 100), n(300, 100)}), 100.0 / 400);  // time before the first note is no rest
}

// Bias bands checked at both of their ends: 0 for 0 to 31, then -18, +6 (40 to 55), +8, +12, +4,
// 0, -10 and -6 in 8-wide bands up to 103, and 0 again up to 127.
TEST(LeadRules, ProgramBiasTableAndLatestProgram) {
  struct Case {
    int program;
    int bias;
  };
  for (Case c :
       {Case{0, 0}, {31, 0}, {32, -18}, {39, -18}, {40, 6},   {55, 6},   {56, 8},  {63, 8},   {64, 12}, {71, 12},
        {72, 4},    {79, 4}, {80, 0},   {87, 0},   {88, -10}, {95, -10}, {96, -6}, {103, -6}, {104, 0}, {127, 0}}) {
    EXPECT_EQ(lead_program_bias(static_cast<std::uint8_t>(c.program)), c.bias) << c.program;
  }
  MidiAnalysisTrack t = quiet_track();
  // The changes are unsorted. The latest tick, 10, wins, and of the two changes at tick 10 the
  // later-listed 33 is expected, reported as "program 34 bias -18".
  t.program_changes = {{10, 65, 0}, {5, 32, 0}, {10, 33, 0}, {2, 70, 0}};
  EXPECT_TRUE(has(lead_rules(t, quiet_stats()).reasons, "program 34 bias -18"));
  t.program_changes.clear();
  // With no program changes, program 80 in programs has zero bias and must not yield a "bias +0"
  // reason.
  t.programs = {80, 65};
  EXPECT_FALSE(has(lead_rules(t, quiet_stats()).reasons, "program 81 bias +0"));
}

// Confidence is linear in score and clamped to [0, 1]. It is 0 at -52 and 1 at 76, a 128-point
// span, so a score of 0 gives 52 / 128 = 0.40625.
TEST(LeadConfidence, LinearAndClamped) {
  EXPECT_DOUBLE_EQ(lead_confidence(-60), 0);
  EXPECT_DOUBLE_EQ(lead_confidence(-52), 0);
  EXPECT_DOUBLE_EQ(lead_confidence(0), 0.40625);
  EXPECT_DOUBLE_EQ(lead_confidence(76), 1);
  EXPECT_DOUBLE_EQ(lead_confidence(90), 1);
}

// Builds three tracks: one with a tempo only, one note on channel 0 under a blank name, and a
// named lead with an instrument on channel 1.
TEST(LeadCandidates, OnePerTrackWithNotesInTrackOrder) {
  tv::test::SmfBuilder b(1);
  b.track().tempo(0, 500000);
  b.track().name(0, "   ").on(0, 0, 60).off(480, 0, 60);
  b.track().name(0, "Lead").instrument(0, "Alto Sax").on(0, 1, 70).off(480, 1, 70);
  auto file = extract_midi_tracks(b.bytes());
  ASSERT_TRUE(file.ok());
  auto candidates = collect_lead_candidates(file->tracks, file->ppq);
  ASSERT_EQ(candidates.size(), 2u);
  // The tempo-only track has no notes, so the first candidate is track 1. Its blank name becomes
  // "Track 2", one-based.
  EXPECT_EQ(candidates[0].track_index, 1u);
  EXPECT_EQ(candidates[0].name, "Track 2");
  // The named track's candidate name is the lowercase name and instrument, each followed by a
  // space.
  EXPECT_EQ(candidates[1].name, "lead alto sax ");
  EXPECT_TRUE(has(candidates[0].reasons, "too few notes"));
  EXPECT_TRUE(has(candidates[0].reasons, "almost no rests"));
  EXPECT_EQ(candidates[1].note_count, 1u);
  // One 480-tick note at the builder's default division of 480 averages one beat.
  EXPECT_DOUBLE_EQ(candidates[1].avg_dur_beats, 1);
  EXPECT_DOUBLE_EQ(candidates[1].confidence, lead_confidence(candidates[1].score));
  EXPECT_EQ(candidates[1].stats.pitch_max, 70);
  // fallback_lead_by_name returns nothing for the blank-named track.
  EXPECT_FALSE(fallback_lead_by_name(file->tracks[1], file->ppq, 1).has_value());
  // A list holding only the note-less track yields no candidates.
  EXPECT_TRUE(collect_lead_candidates({file->tracks[0]}, file->ppq).empty());
}

}  // namespace
