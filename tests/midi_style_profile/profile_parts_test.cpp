/*
 * Exercises the pure steps of folder profile building one at a time, with no files on disk:
 * profile ids and folder labels, histogram quantiles, the lead-track doubt check, interval
 * n-grams, role-set keys and counts, instrumentation, arrangement and performance measures, and
 * console text. Most tests are tables of inputs and expected answers, so a new edge case is one
 * more row. The helpers build candidates, notes and roles with fixed defaults, so each case writes
 * only the fields it varies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace {

using namespace tv::midi_style;

MidiLeadCandidate candidate(std::size_t track, double score, double confidence, std::size_t notes) {
  MidiLeadCandidate c;
  c.track_index = track;
  c.score = score;
  c.confidence = confidence;
  c.note_count = notes;
  return c;
}

std::vector<MidiAnalysisNote> pitches(const std::vector<int>& ps) {
  std::vector<MidiAnalysisNote> notes;
  for (std::size_t i = 0; i < ps.size(); ++i) notes.push_back({i * 480, 480, std::uint8_t(ps[i]), 100, 0});
  return notes;
}

MidiTrackRole role(const std::string& name, std::size_t track = 0) {
  MidiTrackRole r;
  r.role = name;
  r.track_index = track;
  r.confidence = 0.8;
  return r;
}

TEST(ProfileIdentity, SipHashOfThePathWithItsEndByte) {
  // Reference values: CPython's SipHash-1-3 of bytes with a zero key.
  EXPECT_EQ(siphash13(std::string("\xFF", 1)), 0x30406ea523c53defULL);
  EXPECT_EQ(siphash13("abc\xFF"), 0xef09e0f4895a251dULL);
  // The id is midi_style_, a 16-hex-digit hash of the folder text, an underscore and the suffix as
  // given.
  EXPECT_EQ(profile_id_for("/music/jazz", "5"), "midi_style_1dceb0378a3d341f_5");
  EXPECT_EQ(profile_id_for("C:\\Music\\Jazz\\", "1765600000"), "midi_style_341e3bf603652120_1765600000");
}

TEST(ProfileIdentity, LabelIsTheLastComponentUnderWindowsRules) {
  struct Case {
    const char* path;
    const char* label;
  } cases[] = {
      {"C:\\Music\\Jazz\\", "Jazz"},
      {"C:\\", "midi_folder"},
      {"C:", "midi_folder"},
      {"", "midi_folder"},
      {"/", "midi_folder"},
      {"/a/b/..", "midi_folder"},
      {"/a/b/.", "b"},
      {"a/b//", "b"},
      {"music", "music"},
      {"\\\\server\\share", "midi_folder"},
      {"\\\\server\\share\\x", "x"},
      {"/home/me/Sax Tunes", "Sax Tunes"},
  };
  // Backslashes separate like slashes; a root, a drive, an empty path, a trailing .. or a bare
  // share give midi_folder, while a trailing . or a doubled slash is passed over to the name
  // before it.
  for (const Case& c : cases) EXPECT_EQ(folder_label(c.path), c.label) << c.path;
}

TEST(ProfileIdentity, HistogramQuantileTakesTheBinCentre) {
  std::array<double, 16> zero{}, bin3{}, spread{};
  bin3[3] = 5;
  for (std::size_t i = 0; i < 16; ++i) spread[i] = 1;
  EXPECT_EQ(hist16_quantile(zero, 0.5, 127), 63.5);
  // A bin answers its centre, (index + 0.5) / 16 × max: bin 3 of 127 is 3.5 × 7.9375 = 27.78125.
  // An empty histogram answers max / 2, q = 0 answers bin 0's centre even when bin 0 holds
  // nothing, and q past 1 answers the last bin like q = 1.
  EXPECT_EQ(hist16_quantile(bin3, 0.5, 127), 27.78125);
  EXPECT_EQ(hist16_quantile(bin3, 0, 127), 127 * 0.5 / 16);
  EXPECT_EQ(hist16_quantile(spread, 0, 8191), 8191 * 0.5 / 16);
  EXPECT_EQ(hist16_quantile(spread, 1, 16), 15.5);
  EXPECT_EQ(hist16_quantile(spread, 2, 16), 15.5);
}

// A choice is flagged when the top two scores are under 2 apart, or, in these single cases, with
// under 10 notes or confidence below 0.3. A NaN confidence trips no test by itself, and an empty
// list is never flagged.
TEST(LeadChoice, DoubtfulChoicesAreFlagged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<MidiLeadCandidate> sorted;
    bool flagged;
  } cases[] = {
      {"empty", {}, false},
      {"gap 1", {candidate(0, 40, 0.9, 20), candidate(1, 39, 0.9, 20)}, true},
      {"gap exactly 2", {candidate(0, 40, 0.9, 20), candidate(1, 38, 0.9, 20)}, false},
      {"single", {candidate(0, 40, 0.35, 12)}, false},
      {"single with 9 notes", {candidate(0, 40, 0.9, 9)}, true},
      {"exactly 10 notes", {candidate(0, 40, 0.9, 10)}, false},
      {"confidence below", {candidate(0, 40, 0.29, 12)}, true},
      {"confidence exactly 0.3", {candidate(0, 40, 0.3, 12)}, false},
      {"NaN confidence", {candidate(0, 40, nan, 12)}, false},
      {"NaN confidence, few notes", {candidate(0, 40, nan, 3)}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(needs_manual_validation(c.sorted), c.flagged) << c.name;
}

// Windows of n consecutive pitch steps are counted by their comma-joined text: 4 pitches give 3
// steps, so one window of 3 and none of 4. Steps are clamped to ±12 (60→79 is +19, kept as 12;
// 79→64 is −15, kept as −12), and an all-zero window is not counted though one with a zero step
// is.
TEST(IntervalPatterns, WindowsOfClampedSteps) {
  struct Case {
    std::vector<int> lead;
    std::size_t n;
    PatternCounts expected;
  } cases[] = {
      {{60, 62, 64, 65}, 3, {{"2,2,1", 1}}},
      {{60, 62, 64, 65}, 4, {}},
      {{60, 62, 64, 66, 68, 70}, 3, {{"2,2,2", 3}}},
      {{60, 62, 64, 66, 68, 70}, 4, {{"2,2,2,2", 2}}},
      {{60, 60, 60, 60, 60}, 3, {}},
      {{60, 60, 60, 61}, 3, {{"0,0,1", 1}}},
      {{60, 79, 64, 60}, 3, {{"12,-12,-4", 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(count_interval_ngrams(pitches(c.lead), c.n), c.expected);
}

// 5,5,5, seen in one file, and 7,7,7, counted only twice, are left out; the rest come by count
// with the first weighted 1, and the last argument caps the list length.
TEST(IntervalPatterns, OnlyPatternsRecurringAcrossFilesAreRanked) {
  PatternCounts counts{{"2,2,1", 6}, {"1,1,1", 3}, {"5,5,5", 5}, {"7,7,7", 2}};
  PatternCounts files{{"2,2,1", 2}, {"1,1,1", 3}, {"5,5,5", 1}, {"7,7,7", 2}};
  auto items = top_interval_ngrams(counts, files, 3, 12);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].pattern, "2,2,1");
  EXPECT_EQ(items[0].weight, 1);
  EXPECT_EQ(items[1].pattern, "1,1,1");
  EXPECT_DOUBLE_EQ(items[1].weight, 0.6);
  EXPECT_EQ(top_interval_ngrams(counts, files, 3, 1).size(), 1u);
}

// Roles go drums, bass, then lead, duplicates kept; other is dropped beside any other role, and an
// empty list keys as other.
TEST(RoleSets, KeyListsRolesInCanonicalOrder) {
  auto key = [](std::vector<std::string> names) {
    std::vector<MidiTrackRole> entries;
    for (auto& n : names) entries.push_back(role(n));
    return role_set_key(entries);
  };
  EXPECT_EQ(key({"lead", "bass", "drums", "bass"}), "drums|bass|bass|lead");
  EXPECT_EQ(key({"lead", "other"}), "lead");
  EXPECT_EQ(key({"other", "other"}), "other|other");
  EXPECT_EQ(key({}), "other");
}

TEST(RoleSets, CountingKeepsOtherOutOfTheKeyOnly) {
  RoleSetAccumulator acc;
  MidiTrackRole lead = role("lead", 0), other = role("other", 1);
  other.stats.pitch_min = 70;
  other.stats.pitch_max = 60;
  other.program = 5;
  // The other track is left out of the key but still counted in role_files and role_programs, and
  // its inverted range (min 70 over max 60) adds 0 to range_sum.
  count_role_sets(acc, {lead, other});
  // An empty file still adds to files and keys as other.
  count_role_sets(acc, {});
  EXPECT_EQ(acc.files, 2u);
  EXPECT_EQ(acc.role_files.at("other"), 1u);
  EXPECT_EQ(acc.role_sets.at("lead"), 1u);
  EXPECT_EQ(acc.role_sets.at("other"), 1u);
  EXPECT_EQ(acc.role_sums.at("other").range_sum, 0);
  EXPECT_EQ(acc.role_programs.at("other").at(5), 1u);
  EXPECT_FALSE(acc.role_programs.contains("lead"));
}

// Set ratio is count over files, so the single other set gets 0.22 × 0.1 + 0.05. Programs rank by
// count with the 33/34 tie going to the lower number, each holding its share of the role's 12
// counts (32 has 2/12); presence is role_files over files (drums 8/10) and lists 12 roles though
// only two were counted.
TEST(Instrumentation, RoleSetConfidenceAndPrograms) {
  RoleSetAccumulator acc;
  acc.files = 10;
  acc.role_files = {{"drums", 8}, {"bass", 6}};
  acc.role_sets = {{"drums|bass", 4}, {"lead", 4}, {"other", 1}};
  acc.role_programs["bass"] = {{33, 5}, {34, 5}, {32, 2}};
  auto p = build_instrumentation_profile(acc);
  ASSERT_EQ(p.top_role_sets.size(), 3u);
  EXPECT_EQ(p.top_role_sets[0].roles, (std::vector<std::string>{"drums", "bass"}));
  EXPECT_NEAR(p.top_role_sets[0].confidence, 0.58175, 1e-12);
  EXPECT_NEAR(p.top_role_sets[2].confidence, 0.22 * 0.1 + 0.05, 1e-12);
  const auto& programs = p.top_programs_by_role.at("bass");
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[0].program, 33);
  EXPECT_EQ(programs[1].program, 34);
  EXPECT_EQ(programs[2].ratio, 2.0 / 12);
  EXPECT_EQ(p.roles_presence_ratio.at("drums"), 0.8);
  EXPECT_EQ(p.roles_presence_ratio.size(), 12u);
  EXPECT_DOUBLE_EQ(role_set_count_confidence(9), 0.93125);
  EXPECT_EQ(role_set_count_confidence(10), 1);
}

TEST(Arrangement, ImportanceScoreOfAPlainLead) {
  RoleFileMeasures m;
  m.velocity_avg = 100;
  m.activity = 0.5;
  m.density_notes_per_bar = 6;
  m.note_beats = 0.5;
  m.long_short_ratio = 1.0;
  m.polyphony = 1;
  EXPECT_NEAR(role_importance_score("lead", m), 0.75995, 1e-5);
}

TEST(Arrangement, CountTermsAndSpread) {
  EXPECT_EQ(series_count_term(1), 0.1);
  EXPECT_EQ(series_count_term(2), 0.275);
  EXPECT_EQ(series_count_term(16), 1);
  EXPECT_EQ(folder_count_term(1), 0.1);
  EXPECT_NEAR(folder_count_term(3), 2.0 / 3 * 0.35 + 0.1, 1e-15);
  EXPECT_EQ(folder_count_term(24), 1);
  EXPECT_EQ(variant_count_term(10), 1);
  EXPECT_EQ(spread_consistency({}, 1), 0);
  EXPECT_EQ(spread_consistency({0.4}, 1), 0.35);
  EXPECT_EQ(spread_consistency({0.4, 0.4, 0.4}, 1), 1);
  EXPECT_NEAR(spread_consistency({0, 127}, 127), 1 - (0.5 * 0.3 + 0.8 * 0.7), 1e-12);
  EXPECT_EQ(spread_consistency({0, 0, 127, 127}, 127), 0);
}

TEST(Arrangement, MajorityRolesFallBackToTheMostFrequent) {
  // With no counts the fallback list comes back unchanged.
  EXPECT_EQ(majority_roles({}, 4, {"drums", "lead"}), (std::vector<std::string>{"drums", "lead"}));
  EXPECT_EQ(majority_roles({{"lead", 1}, {"bass", 1}, {"pad", 1}}, 4, {}), (std::vector<std::string>{"bass", "pad"}));
  EXPECT_EQ(majority_roles({{"lead", 3}, {"bass", 2}, {"drums", 1}}, 4, {}),
            (std::vector<std::string>{"bass", "lead"}));
}

TEST(Arrangement, RolesOfOneFileAreRankedAndCounted) {
  MidiAnalysisTrack drums, bass1, bass2;
  for (int i = 0; i < 16; ++i) drums.notes.push_back({std::uint64_t(i) * 240, 120, 36, 110, 9});
  for (int i = 0; i < 8; ++i) bass1.notes.push_back({std::uint64_t(i) * 480, 400, 36, 90, 1});
  bass2 = bass1;
  bass2.controllers.push_back({0, 7, 100, 1});
  std::vector<MidiTrackRole> roles{role("drums", 0), role("bass", 1), role("bass", 2)};
  // The two bass tracks merge into one record with track_count 2, ranked before drums; its
  // cc7_mean of 100 comes from bass2's only controller, while drums has none.
  auto records = measure_file_roles(roles, {drums, bass1, bass2}, 480);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].role, "bass");
  EXPECT_EQ(records[0].track_count, 2u);
  EXPECT_EQ(records[0].cc7_mean, 100);
  EXPECT_FALSE(records[1].cc7_mean);
  EXPECT_NEAR(records[0].importance_share + records[1].importance_share, 1, 1e-12);
  ArrangementAccumulator acc;
  accumulate_file_arrangement(acc, roles, {drums, bass1, bass2}, 480);
  // A file with no roles is skipped, so files stays 1; bass on two tracks marks the file doubled.
  accumulate_file_arrangement(acc, {}, {}, 480);
  EXPECT_EQ(acc.files, 1u);
  EXPECT_EQ(acc.tracks, 3u);
  EXPECT_EQ(acc.doubled_files.at("bass"), 1u);
  ASSERT_TRUE(acc.variants.contains("drums|bass|bass"));
  auto lines = file_arrangement_lines("x.mid", records);
  EXPECT_TRUE(lines[0].starts_with("[tv-midi-style][arrangement] x.mid => drums+bass+bass | featured=")) << lines[0];
  EXPECT_NE(lines[2].find(" cc7=n/a cc11=n/a pan=n/a "), std::string::npos) << lines[2];
  EXPECT_EQ(file_arrangement_lines("y.mid", {}),
            std::vector<std::string>{"[tv-midi-style][arrangement] y.mid => none | featured=none | texture=none"});
}

// A role's median velocity is that of its notes whatever their count and order: odd and even counts, repeated
// values, the extremes of the byte, and notes of two tracks.
TEST(Arrangement, RoleVelocityMedianIsTheMedianOfItsNotes) {
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"one note", {90}},
      {"odd count out of order", {100, 20, 64, 64, 127}},
      {"even count between two values", {10, 0, 255, 11}},
      {"even count on one value", {70, 70, 10, 120}},
      {"many repeats", {1, 1, 1, 1, 2, 2, 200, 200, 200}},
  };
  for (const auto& [name, velocities] : cases) {
    SCOPED_TRACE(name);
    MidiAnalysisTrack first, second;
    std::vector<double> values;
    for (std::size_t i = 0; i < velocities.size(); ++i) {
      MidiAnalysisTrack& track = i % 2 == 0 ? first : second;
      track.notes.push_back({std::uint64_t(i) * 480, 240, std::uint8_t(40 + i), velocities[i], 1});
      values.push_back(velocities[i]);
    }
    auto records = measure_file_roles({role("bass", 0), role("bass", 1)}, {first, second}, 480);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].velocity_median, quantile(values, 0.5));
  }
}

TEST(Performance, LeadEventsFillTheirHistograms) {
  MidiAnalysisTrack lead;
  lead.notes.push_back({0, 3840, 60, 100, 0});
  // At 480 ticks a beat these eight events fall in bins 0, 4, 8 and 12 of a 1920-tick bar, two
  // each, and value 100 lands in bin 12 (100 × 16 / 128 = 12.5).
  for (int i = 0; i < 8; ++i) lead.controllers.push_back({std::uint64_t(i) * 480, 64, 100, 0});
  // Bends bin over −8192..8191 in steps of 1024, so 0, 511 and 512 share bin 8; magnitudes bin in
  // steps of 512, putting 8191 and 8192 in the top bin, 15.
  for (int b : {-8192, 0, 8191, 511, 512}) lead.pitch_bends.push_back({0, std::int16_t(b), 0});
  PerfFolderAccumulator acc;
  // Tempos of 120, 120, 60 and 800 bpm have median 120. A time signature's third field is the
  // denominator's power of two (6,3 is 6/8); a zero numerator and a power of 40 come out as 1.
  measure_file_performance(acc, lead, 480, {{0, 500000}, {0, 500000}, {10, 1000000}, {20, 75000}},
                           {{0, 6, 3}, {0, 0, 2}, {0, 4, 40}});
  const PerfValueAccumulator& cc = acc.cc.at(64);
  EXPECT_EQ(cc.events_per_bar, std::vector<double>{4});
  EXPECT_EQ(cc.pos_hist[0], 2);
  EXPECT_EQ(cc.pos_hist[4], 2);
  EXPECT_EQ(cc.value_hist[12], 8);
  EXPECT_EQ(acc.pitch_bend.bend_hist[0], 1);
  EXPECT_EQ(acc.pitch_bend.bend_hist[8], 3);
  EXPECT_EQ(acc.pitch_bend.abs_hist[15], 2);
  EXPECT_EQ(acc.pitch_bend.abs_hist[0], 2);
  EXPECT_EQ(acc.pitch_bend.abs_hist[1], 1);
  EXPECT_EQ(acc.file_bpm_medians, std::vector<double>{120});
  EXPECT_EQ(acc.tempo_event_counts, std::vector<double>{4});
  EXPECT_EQ(acc.time_sig_counts, (std::map<std::string, std::uint32_t>{{"6/8", 1}, {"1/4", 1}, {"4/1", 1}}));
  // With 4 files, one using CC 64 gives present_ratio 0.25; value_p50 is bin 12's centre, 12.5 /
  // 16 × 127 = 99.21875; bpm_max comes from the file medians, so 800 never shows.
  auto profile = build_performance_profile(acc, 4);
  ASSERT_EQ(profile.cc.size(), 1u);
  EXPECT_EQ(profile.cc[0].present_ratio, 0.25);
  EXPECT_EQ(profile.cc[0].value_p50, 99.21875);
  EXPECT_EQ(profile.cc[0].pos_hist16[8], 0.25);
  EXPECT_EQ(profile.pitch_bend.bend_min, -8192);
  EXPECT_EQ(profile.channel_aftertouch.value_min, 0);
  EXPECT_EQ(profile.tempo_map.bpm_max, 120);
}

TEST(Performance, DrumOnsetSlotsFollowTheRoundedStep) {
  std::vector<MidiAnalysisNote> eighths;
  for (int i = 0; i < 8; ++i) eighths.push_back({std::uint64_t(i) * 240, 10, 36, 100, 9});
  // Bin width is ticks per beat × 4 / 16, rounded: 480 gives 120, so eighths fill the even bins at
  // 1/8 each; 6 gives 1.5, rounded to 2, putting ticks 22 and 23 both in bin 11.
  auto bins = hist16_normalize(eighths, 480);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(bins[i], i % 2 == 0 ? 0.125 : 0) << i;
  auto six = hist16_normalize({{22, 1, 36, 100, 9}, {23, 1, 36, 100, 9}}, 6);
  EXPECT_EQ(six[11], 1);
  EXPECT_EQ(hist16_normalize({}, 480), (std::array<double, 16>{}));
}

TEST(ConsoleLines, ConfidenceWordsAndItemTexts) {
  struct Case {
    double c;
    const char* word;
  } cases[] = {{0.78, "high"},
               {0.55, "medium"},
               {0.3, "low"},
               {0.2999, "very_low"},
               {std::numeric_limits<double>::quiet_NaN(), "very_low"}};
  for (const Case& c : cases) EXPECT_STREQ(confidence_word(c.c), c.word) << c.c;
  MidiStyleProfileV1 p;
  p.label = "Jazz";
  // The ratio prints as a rounded percent (0.456 as 46%) and the confidence to two places with its
  // word.
  p.instrumentation_v1.top_role_sets = {{{"drums", "bass"}, 3, 0.456, 0.634}, {{"lead"}, 1, 1, 0.2}};
  auto lines = learned_style_lines(p);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "[tv-midi-style][instrumentation] learned top role sets for 'Jazz' => drums+bass (46% | "
            "conf=0.63 medium), lead (100% | conf=0.20 very_low)");
}

}  // namespace
