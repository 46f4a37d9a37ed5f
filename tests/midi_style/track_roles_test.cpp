/*
 * Exercises track role classification. score_roles gives each of ten roles a score with reasons
 * from a RoleFeatures bundle. choose_role turns those scores into one MidiTrackRole, either
 * keeping the best role or falling back to "other". classify_track_role runs the same path from a
 * raw MidiAnalysisTrack, and a chosen lead takes precedence there. Table-driven cases pin
 * choose_role's exact thresholds and confidence formulas. The last tests cover
 * instrumentation_lines formatting and log_instrumentation writing to standard output, including
 * to a pipe whose reader is gone.
 */
#include "midi_style/analysis/track_roles.hpp"
#include "midi_style/analysis/role_rules.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tv::midi_style;

// This is the order score_roles reports in. DecisionCase gives its scores by position in this
// list, and on tied scores the earlier role's reasons are the ones kept.
const std::vector<std::string> kScoredRoles{"drums",   "bass",  "chords_comp",    "pad",        "piano_keys", "guitar",
                                            "strings", "brass", "synth_arpeggio", "choir_voice"};

// The find_if result is dereferenced directly, so the role must be present in scores. Every caller
// looks up one of kScoredRoles against a full score_roles output.
MidiRoleScore find(const std::vector<MidiRoleScore>& scores, const std::string& role) {
  return *std::find_if(scores.begin(), scores.end(), [&](const MidiRoleScore& s) { return s.role == role; });
}

TEST(RoleScores, TenRolesInCanonicalOrder) {
  MidiLeadStats stats;
  // Default stats and an empty label still yield all ten roles, so the list length does not depend
  // on the evidence.
  RoleFeatures f{.stats = stats, .label = ""};
  std::vector<std::string> roles;
  for (const auto& s : score_roles(f)) roles.push_back(s.role);
  EXPECT_EQ(roles, kScoredRoles);
}

// A zero-based program of 33 is reported as "GM bass program 34", so reasons use one-based program
// numbers. The bass score of 200.2 sums five reasons and stands far enough above the rest that
// choose_role keeps bass, with confidence capped at 1.
TEST(RoleScores, FingeredBassExample) {
  MidiLeadStats st;
  st.avg_pitch = 40;
  st.pitch_min = 28;
  st.pitch_max = 52;
  st.monophony_ratio = 0.98;
  st.avg_note_beats = 0.5;
  st.density_notes_per_bar = 6;
  st.long_ratio = 0.1;
  RoleFeatures f{.stats = st,
                 .label = "fingered bass ",
                 .program = 33,
                 .drum_channel = false,
                 .distinct_pitches = 12,
                 .chord_ratio = 0,
                 .lead_offset = 27,
                 .activity = 0.7};
  auto scores = score_roles(f);
  MidiRoleScore bass = find(scores, "bass");
  EXPECT_NEAR(bass.score, 200.2, 1e-9);
  EXPECT_EQ(bass.reasons, (std::vector<std::string>{"bass name", "GM bass program 34", "low top note",
                                                    "support density", "well below lead"}));
  EXPECT_DOUBLE_EQ(find(scores, "strings").score, 28);
  MidiTrackRole record;
  choose_role(f, scores, record);
  EXPECT_EQ(record.role, "bass");
  EXPECT_NEAR(record.score, 200.2, 1e-9);
  EXPECT_DOUBLE_EQ(record.confidence, 1);
}

// Strings and brass both score 28, a gap of 0, so choose_role answers "other" but keeps the top
// score. Confidence follows the ambiguous formula 0.5·28/70 = 0.2 with no gap term. The reasons
// start with those of strings, the earlier tied role, and a lead offset of 1.5 with no program
// appends the doubled-line reason.
TEST(RoleScores, StringsAndBrassTieNearTheLead) {
  MidiLeadStats st;
  st.avg_pitch = 72;
  st.pitch_min = 65;
  st.pitch_max = 79;
  st.monophony_ratio = 0.95;
  st.avg_note_beats = 1.0;
  st.density_notes_per_bar = 3;
  st.long_ratio = 0.4;
  RoleFeatures f{.stats = st, .label = "", .distinct_pitches = 9, .lead_offset = 1.5, .activity = 0.6};
  auto scores = score_roles(f);
  EXPECT_DOUBLE_EQ(find(scores, "strings").score, 28);
  EXPECT_DOUBLE_EQ(find(scores, "brass").score, 28);
  MidiTrackRole record;
  choose_role(f, scores, record);
  EXPECT_EQ(record.role, "other");
  EXPECT_DOUBLE_EQ(record.score, 28);
  EXPECT_DOUBLE_EQ(record.confidence, 0.2);
  EXPECT_EQ(record.reasons, (std::vector<std::string>{"sustained bow-like notes", "ambiguous role gap 0.0",
                                                      "close doubled line near lead"}));
}

// Labels are matched by substring, so a keyword inside a longer word still produces the name
// reason, which comes first among that role's reasons.
TEST(RoleScores, KeywordsMatchInsideWords) {
  MidiLeadStats st;
  RoleFeatures bassoon{.stats = st, .label = "bassoon "};
  RoleFeatures what{.stats = st, .label = "what "};
  EXPECT_EQ(find(score_roles(bassoon), "bass").reasons.front(), "bass name");
  EXPECT_EQ(find(score_roles(what), "drums").reasons.front(), "drum/percussion name");
}

// With drum_channel set, drums wins at full confidence even against a bass label, a bass program
// and a low average pitch.
TEST(RoleScores, DrumChannelOutweighsEveryOtherRole) {
  MidiLeadStats st;
  st.avg_pitch = 40;
  st.monophony_ratio = 1;
  st.avg_note_beats = 1;
  st.density_notes_per_bar = 1;
  RoleFeatures f{
      .stats = st, .label = "fingered bass ", .program = 33, .drum_channel = true, .lead_offset = 30, .activity = 0.9};
  MidiTrackRole record;
  choose_role(f, score_roles(f), record);
  EXPECT_EQ(record.role, "drums");
  EXPECT_DOUBLE_EQ(record.confidence, 1);
}

// One choose_role input: raw scores by kScoredRoles position, plus the expected role, last reason
// and confidence.
struct DecisionCase {
  const char* name;
  std::vector<double> scores;  // in canonical order, the rest 0
  const char* role;
  const char* last_reason;
  double confidence;
};

class RoleDecision : public testing::TestWithParam<DecisionCase> {};

// Each role gets the single reason "from <role>", so the last reason shows whether choose_role
// kept the winner's reasons or appended a rejection reason of its own.
TEST_P(RoleDecision, KeepsOrRejectsTheBestRole) {
  MidiLeadStats st;
  RoleFeatures f{.stats = st, .label = ""};
  std::vector<MidiRoleScore> scores;
  for (std::size_t i = 0; i < kScoredRoles.size(); ++i) {
    double v = i < GetParam().scores.size() ? GetParam().scores[i] : 0;
    scores.push_back({kScoredRoles[i], v, {"from " + kScoredRoles[i]}});
  }
  MidiTrackRole record;
  choose_role(f, scores, record);
  EXPECT_EQ(record.role, GetParam().role);
  EXPECT_EQ(record.reasons.back(), GetParam().last_reason);
  EXPECT_NEAR(record.confidence, GetParam().confidence, 1e-12);
}

// The expected confidences encode two formulas, where gap is the best score minus the runner-up. A
// kept role gets 0.75·best/95 + 0.25·gap/24, and a rejected one gets 0.5·best/70 + 0.2·gap/20. A
// best score below 22 is weak; below 58, a gap under 4 is ambiguous; from 58 up, the gap is not
// tested. For example, 57 against 53.5 gives gap 3.5, so the result is "other" with 0.5·57/70 +
// 0.2·3.5/20 ≈ 0.442. Kept confidence is capped at 1, as choir_voice's 80 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoleDecision,
    testing::Values(
        DecisionCase{"exactly_22_is_not_weak", {0, 22}, "bass", "from bass", 0.75 * 22 / 95 + 0.25 * 22 / 24.0},
        DecisionCase{
            "below_22_is_weak", {0, 21.94}, "other", "weak role evidence 21.9", 0.5 * 21.94 / 70 + 0.2 * 21.94 / 20},
        DecisionCase{"exactly_58_skips_the_gap_test", {0, 58, 57}, "bass", "from bass", 0.75 * 58 / 95 + 0.25 / 24},
        DecisionCase{"gap_of_exactly_4_is_clear", {0, 57, 53}, "bass", "from bass", 0.75 * 57 / 95 + 0.25 * 4 / 24},
        DecisionCase{"gap_below_4_is_ambiguous",
                     {0, 57, 53.5},
                     "other",
                     "ambiguous role gap 3.5",
                     0.5 * 57 / 70 + 0.2 * 3.5 / 20},
        DecisionCase{"tie_goes_to_the_canonical_order",
                     {0, 0, 0, 0, 0, 0, 30, 30},
                     "other",
                     "ambiguous role gap 0.0",
                     0.5 * 30 / 70},
        DecisionCase{"later_role_wins_when_higher",
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 80},
                     "choir_voice",
                     "from choir_voice",
                     0.75 * 80 / 95 + 0.25 * 80 / 24 > 1 ? 1 : 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs for the doubled-line rule; offset feeds RoleFeatures::lead_offset and is absent when
// there is no lead.
struct DoubledCase {
  const char* name;
  std::optional<std::uint8_t> program;
  std::string label;
  bool drums;
  std::optional<double> offset;
  bool doubled;
};

class DoubledLine : public testing::TestWithParam<DoubledCase> {};

// Every role scores 54 except one at 84, a 30-point lead above the 58 mark, so without the
// doubled-line rule that role would be kept. When the rule fires, the record becomes "other" at
// confidence 0.6 and keeps score 84. The cases show the rule needs an absolute offset below 3, no
// program, no lead name and no drum channel.
TEST_P(DoubledLine, OnlyForUnprogrammedMonophonicLinesNearTheLead) {
  MidiLeadStats st;
  st.monophony_ratio = 0.95;
  RoleFeatures f{.stats = st,
                 .label = GetParam().label,
                 .program = GetParam().program,
                 .drum_channel = GetParam().drums,
                 .lead_offset = GetParam().offset};
  std::vector<MidiRoleScore> scores;
  for (const auto& r : kScoredRoles)
    scores.push_back({r, r == (GetParam().drums ? "drums" : "brass") ? 84.0 : 54.0, {}});
  MidiTrackRole record;
  choose_role(f, scores, record);
  // The supplied scores carry no reasons, so the record's reasons can be empty and back() needs
  // the guard.
  bool doubled = !record.reasons.empty() && record.reasons.back() == "close doubled line near lead";
  EXPECT_EQ(doubled, GetParam().doubled);
  if (GetParam().doubled) {
    EXPECT_EQ(record.role, "other");
    EXPECT_DOUBLE_EQ(record.confidence, 0.6);
    EXPECT_DOUBLE_EQ(record.score, 84);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubledLine,
                         testing::Values(DoubledCase{"near_lead", std::nullopt, "", false, 2.9, true},
                                         DoubledCase{"below_the_lead", std::nullopt, "", false, -2.9, true},
                                         DoubledCase{"three_away", std::nullopt, "", false, 3, false},
                                         DoubledCase{"with_a_program", 56, "", false, 1, false},
                                         DoubledCase{"named_lead", std::nullopt, "lead synth 2 ", false, 1, false},
                                         DoubledCase{"drums", std::nullopt, "", true, 1, false},
                                         DoubledCase{"no_lead", std::nullopt, "", false, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes an eighth apart at 480 PPQ, each 200 ticks long, all on one channel.
MidiAnalysisTrack notes_track(int count, std::uint8_t pitch, std::uint8_t channel) {
  MidiAnalysisTrack t;
  for (int i = 0; i < count; ++i) t.notes.push_back({std::uint64_t(i) * 240, 200, pitch, 90, channel});
  t.channels.add(channel);
  return t;
}

// A track with no notes yields nullopt rather than a record.
TEST(ClassifyTrackRole, TracksWithoutNotesGiveNoRecord) {
  EXPECT_FALSE(classify_track_role(MidiAnalysisTrack{}, 480, 0, std::nullopt).has_value());
}

// A ChosenLead whose first field matches the track index makes the track lead, even on drum
// channel 9. Its program is the last program change (65, reported as "program 66"), its name falls
// back to "Track " plus the one-based index, and its score comes from the ChosenLead. With the
// optional parts left empty, a score of 96 and a confidence of 0.85 are used instead.
TEST(ClassifyTrackRole, TheChosenLeadIsLeadWhateverItsNotes) {
  MidiAnalysisTrack t = notes_track(3, 36, 9);
  t.program_changes = {{0, 10, 9}, {480, 65, 9}};
  t.programs = {10, 65};
  MidiLeadStats lead_stats;
  auto r = classify_track_role(t, 480, 2, ChosenLead{2, lead_stats, 1.7, 41.5});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->role, "lead");
  EXPECT_EQ(r->reasons, (std::vector<std::string>{"chosen lead track", "program 66"}));
  EXPECT_DOUBLE_EQ(r->score, 41.5);
  EXPECT_DOUBLE_EQ(r->confidence, 1);
  EXPECT_EQ(r->program, 65);
  EXPECT_EQ(r->name, "Track 3");
  EXPECT_EQ(r->stats.note_count, 3u);
  auto defaults = classify_track_role(t, 480, 2, ChosenLead{2, std::nullopt, std::nullopt, std::nullopt});
  EXPECT_DOUBLE_EQ(defaults->score, 96);
  EXPECT_DOUBLE_EQ(defaults->confidence, 0.85);
}

// Channel 9, reported as "channel 10", decides drums even though the chosen lead has the same
// average pitch. Thirty-two notes an eighth apart push the activity ratio above 0.8.
TEST(ClassifyTrackRole, ChannelTenIsDrumsWithFullConfidence) {
  MidiAnalysisTrack t = notes_track(32, 38, 9);
  MidiLeadStats lead;
  lead.avg_pitch = 38;
  auto r = classify_track_role(t, 480, 0, ChosenLead{1, lead, 0.9, 60});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->role, "drums");
  EXPECT_DOUBLE_EQ(r->confidence, 1);
  EXPECT_EQ(r->reasons.front(), "channel 10 drum track");
  EXPECT_GT(r->activity_ratio, 0.8);
}

// Eight whole-bar four-note stacks (1920 ticks is one 4/4 bar at 480 PPQ) make a chordal track.
// The stored name is the label form, lower-cased with a trailing space, and the passed index is
// kept as track_index.
TEST(ClassifyTrackRole, ChordRatioMarksChordalTracks) {
  MidiAnalysisTrack t;
  for (std::uint64_t bar = 0; bar < 8; ++bar) {
    for (std::uint8_t p : {48, 52, 55, 60}) t.notes.push_back({bar * 1920, 1900, p, 80, 0});
  }
  t.channels.add(0);
  t.name = "Comp";
  auto r = classify_track_role(t, 480, 4, std::nullopt);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->role, "chords_comp");
  EXPECT_EQ(r->name, "comp ");
  EXPECT_EQ(r->track_index, 4u);
}

// Fixes the log format. A header joins the roles, with drums and bass listed before lead rather
// than in input order. Then comes one line per record in input order, showing a one-based track
// number, confidence to two decimals, and score to one decimal (99.95 prints 100.0). A one-based
// program appears only when set, and reasons appear in brackets only when present.
TEST(InstrumentationLog, HeaderAndOneLinePerTrack) {
  MidiTrackRole lead{.name = "lead alto sax ",
                     .reasons = {"chosen lead track", "program 66"},
                     .role = "lead",
                     .track_index = 3,
                     .score = -12.34,
                     .confidence = 0.5,
                     .program = 65};
  MidiTrackRole drums{
      .name = "Track 1", .reasons = {}, .role = "drums", .track_index = 0, .score = 150, .confidence = 1};
  MidiTrackRole bass1{.name = "b",
                      .reasons = {"bass name", "low top note"},
                      .role = "bass",
                      .track_index = 1,
                      .score = 99.95,
                      .confidence = 0.876};
  MidiTrackRole bass2 = bass1;
  bass2.track_index = 2;
  auto lines = instrumentation_lines("Jazz/Take 1.MID", {lead, drums, bass1, bass2});
  const std::string tag = "[tv-midi-style][instrumentation] Jazz/Take 1.MID";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       tag + " => drums+bass+bass+lead",
                       tag + " :: track 4 'lead alto sax ' => role=lead conf=0.50 score=-12.3 program=66 "
                             "[chosen lead track, program 66]",
                       tag + " :: track 1 'Track 1' => role=drums conf=1.00 score=150.0",
                       tag + " :: track 2 'b' => role=bass conf=0.88 score=100.0 [bass name, low top note]",
                       tag + " :: track 3 'b' => role=bass conf=0.88 score=100.0 [bass name, low top note]"}));
  // With no records, the header reads "none" and no per-track lines follow.
  EXPECT_EQ(instrumentation_lines("x.mid", {}),
            (std::vector<std::string>{"[tv-midi-style][instrumentation] x.mid => none"}));
}

// Each printed line ends with a newline.
TEST(InstrumentationLog, PrintsWholeLines) {
  testing::internal::CaptureStdout();
  log_instrumentation("a.mid", {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[tv-midi-style][instrumentation] a.mid => none\n");
}

// The pipe's read end is closed first, so every write to it fails with a broken pipe. Stdout is
// flushed before the swap so earlier buffered output does not land in the pipe, and it is restored
// afterwards. The test checks that both calls return and that no SIGPIPE is left pending.
TEST(InstrumentationLog, ABrokenStandardOutputNeitherStopsNorKills) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(fds[1], STDOUT_FILENO);
  log_instrumentation("a.mid", {});
  log_instrumentation("b.mid", {});
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(fds[1]);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

}  // namespace
