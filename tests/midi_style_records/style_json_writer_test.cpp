/*
 * Checks the style-record JSON writer by comparing its exact output text. It covers format_float
 * for doubles, append_json_string for escaping, write_json in the three JsonForm modes, and
 * append_json against the detail::JsonWriter member writer. Round trips go back through
 * parse_json_document, detail::RecordReader and read_json, so reader and writer are checked
 * against each other. Most record cases start from style_test::sample_profile, whose awkward
 * floats and texts make key order, escaping and float forms visible in the output.
 */
#include "midi_style/records/style_json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "midi_style/records/folder_analysis_answer.hpp"
#include "midi_style/records/style_json_reader.hpp"
#include "style_test_support.hpp"

namespace {

using namespace tv::midi_style;

// Pairs a double with the exact text format_float must produce for it.
struct FloatCase {
  double value;
  const char* text;
};

TEST(StyleJsonWriter, FloatsTakeTheShortestRoundTripFormWithPointOrExponent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Integral values keep a trailing ".0" up to 1e15, while 1e16 switches to an exponent with an
  // explicit "+". Small magnitudes stay plain down to 0.00001 and switch at 1e-6. Exponents carry
  // no leading zero. 0.30000000000000004 shows that all 17 digits are kept when fewer would not
  // read back as the same double. NaN and both infinities become null.
  const FloatCase cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.0, "2.0"},
      {3.0, "3.0"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {0.30000000000000004, "0.30000000000000004"},
      {0.000123, "0.000123"},
      {0.00001, "0.00001"},
      {1e-6, "1e-6"},
      {2.5e-7, "2.5e-7"},
      {-2.5e-7, "-2.5e-7"},
      {123456.5, "123456.5"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1.2345678901234568e17, "1.2345678901234568e+17"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {nan, "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) {
    // Labels each failure with the expected text, so the failing case can be told apart in the
    // loop.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_float(c.value), c.text);
  }
}

TEST(StyleJsonWriter, WrittenFloatsReadBackToTheSameValue) {
  for (double v : {0.1, 1.0 / 3.0, 2.5e-7, 1e16, 123456.5, 6.02214076e23, 1e-300, -7.25}) {
    SCOPED_TRACE(v);
    auto node = parse_json_document(format_float(v));
    ASSERT_TRUE(node.ok());
    // Starts at 0, which no value in the list equals, so a read that leaves it untouched fails the
    // comparison.
    double back = 0;
    tv::midi_style::detail::RecordReader reader;
    ASSERT_TRUE(reader.read(*node, back));
    // Exact equality, not a tolerance: the written digits must select the very same double.
    EXPECT_EQ(back, v);
  }
}

struct TextCase {
  const char* name;
  std::string text;
  std::string json;
};

TEST(StyleJsonWriter, TextsEscapeOnlyQuotesBackslashesAndControlCharacters) {
  const TextCase cases[] = {
      {"quote", "a\"b", R"("a\"b")"},
      {"backslash", "C:\\midi", R"("C:\\midi")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls", std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
      {"slash and delete stay", "a/b\x7f", "\"a/b\x7f\""},
      {"non-ASCII stays", "é€𝄞", "\"é€𝄞\""},
      {"stray byte",
       "a\xff"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"cut sequence", "\xe2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // out starts empty, so the comparison also covers the surrounding quotes the call appends.
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

// Compact keeps declaration order with no spaces, SortedTree orders keys alphabetically, and
// Pretty uses two-space indents and ": ". weight 1.0 keeps its ".0" in every form.
TEST(StyleJsonWriter, SmallRecordsInTheThreeForms) {
  IntervalNGramItem item{.n = 3, .pattern = "2,2,-4", .count = 5, .weight = 1.0};
  EXPECT_EQ(write_json(item, JsonForm::Compact), R"({"n":3,"pattern":"2,2,-4","count":5,"weight":1.0})");
  EXPECT_EQ(write_json(item, JsonForm::SortedTree), R"({"count":5,"n":3,"pattern":"2,2,-4","weight":1.0})");
  EXPECT_EQ(write_json(item, JsonForm::Pretty),
            "{\n  \"n\": 3,\n  \"pattern\": \"2,2,-4\",\n  \"count\": 5,\n  \"weight\": 1.0\n}");

  // An empty list is written as [] with no line break inside, even in the pretty form.
  PerfProgramChangeProfileV1 programs{.present_ratio = 0.5, .files_present = 1, .events_total = 3, .top_programs = {}};
  EXPECT_EQ(write_json(programs, JsonForm::Compact),
            R"({"present_ratio":0.5,"files_present":1,"events_total":3,"top_programs":[]})");
  EXPECT_EQ(write_json(programs, JsonForm::Pretty),
            "{\n  \"present_ratio\": 0.5,\n  \"files_present\": 1,\n  \"events_total\": 3,\n  \"top_programs\": []\n}");
}

// sample_profile lists drums before bass, yet the map is written bass first in every form. The
// roles list keeps its own order (drums, bass) even in SortedTree, so sorting touches object keys
// only.
TEST(StyleJsonWriter, NestedRecordWithRoleMapsInTheThreeForms) {
  MidiInstrumentationProfileV1 instr = style_test::sample_profile("/m").instrumentation_v1;
  EXPECT_EQ(write_json(instr, JsonForm::Compact),
            R"({"roles_presence_ratio":{"bass":0.5,"drums":1.0},"avg_tracks_per_role":{},)"
            R"("top_role_sets":[{"roles":["drums","bass"],"count":2,"ratio":0.4,"confidence":0.3}],)"
            R"("top_programs_by_role":{"bass":[{"program":33,"count":2,"ratio":1.0}],"drums":[]},"role_stats":{}})");
  EXPECT_EQ(write_json(instr, JsonForm::SortedTree),
            R"({"avg_tracks_per_role":{},"role_stats":{},"roles_presence_ratio":{"bass":0.5,"drums":1.0},)"
            R"("top_programs_by_role":{"bass":[{"count":2,"program":33,"ratio":1.0}],"drums":[]},)"
            R"("top_role_sets":[{"confidence":0.3,"count":2,"ratio":0.4,"roles":["drums","bass"]}]})");
  // Each nesting level adds two spaces, and empty maps and lists stay on one line as {} and [].
  const char* pretty = R"({
  "roles_presence_ratio": {
    "bass": 0.5,
    "drums": 1.0
  },
  "avg_tracks_per_role": {},
  "top_role_sets": [
    {
      "roles": [
        "drums",
        "bass"
      ],
      "count": 2,
      "ratio": 0.4,
      "confidence": 0.3
    }
  ],
  "top_programs_by_role": {
    "bass": [
      {
        "program": 33,
        "count": 2,
        "ratio": 1.0
      }
    ],
    "drums": []
  },
  "role_stats": {}
})";
  EXPECT_EQ(write_json(instr, JsonForm::Pretty), pretty);
}

// Returns the root object's member keys in written order. On a parse failure it returns an empty
// list, so the size checks fail instead of the test crashing.
std::vector<std::string> top_level_keys(const std::string& json) {
  auto node = parse_json_document(json);
  std::vector<std::string> keys;
  if (node.ok()) {
    for (const auto& m : node->members) keys.push_back(m.key);
  }
  return keys;
}

TEST(StyleJsonWriter, ProfileKeysFollowFieldOrderExceptInTheSortedTree) {
  auto profile = style_test::sample_profile("/m");
  auto compact = top_level_keys(write_json(profile, JsonForm::Compact));
  // The profile has 34 top-level members. hints at index 29 and perf_v1 last pin the declaration
  // order.
  ASSERT_EQ(compact.size(), 34u);
  EXPECT_EQ(compact.front(), "profile_version");
  EXPECT_EQ(compact[29], "hints");
  EXPECT_EQ(compact.back(), "perf_v1");
  // Pretty only adds whitespace, so its key order must match compact exactly.
  EXPECT_EQ(top_level_keys(write_json(profile, JsonForm::Pretty)), compact);

  auto sorted = top_level_keys(write_json(profile, JsonForm::SortedTree));
  ASSERT_EQ(sorted.size(), 34u);
  EXPECT_EQ((std::vector<std::string>(sorted.begin(), sorted.begin() + 4)),
            (std::vector<std::string>{"accomp_v1", "analyzed_files", "arrangement_mix_v1", "avg_phrase_gap_beats"}));
  EXPECT_EQ(sorted[32], "strong_beat_triad_ratio");
  EXPECT_EQ(sorted.back(), "used_lead_tracks");
}

// Compares by re-serialising to compact rather than field by field, so any value the reader drops
// or alters changes the bytes.
TEST(StyleJsonWriter, EveryFormReadsBackToTheSameProfile) {
  auto profile = style_test::sample_profile("/m");
  const std::string expected = write_json(profile, JsonForm::Compact);
  for (auto form : {JsonForm::Compact, JsonForm::Pretty, JsonForm::SortedTree}) {
    SCOPED_TRACE(static_cast<int>(form));
    auto back = read_json<MidiStyleProfileV1>(write_json(profile, form));
    // Prints the reader's error text when a form fails to parse.
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(write_json(*back, JsonForm::Compact), expected);
  }
}

// The compact form is appended straight to the answer; the pretty and sorted forms build each member's text. The two
// writers must give the same bytes for every kind of value: floats in both forms, signs, escapes, bytes that are not
// UTF-8, absent values, maps and nested lists.
TEST(StyleJsonWriter, AppendedCompactFormHasTheBytesOfTheMemberWriter) {
  MidiFileLeadReport report;
  report.rel_path = "a\x01\"b\\c\xff\xc3\xa9/\xe2\x82.mid";
  report.ok = true;
  // The largest unsigned 64-bit value, to check the full unsigned range is written as digits.
  report.track_count = 18446744073709551615ull;
  report.chosen_score = -0.0;
  report.chosen_confidence = 2.5e-7;
  MidiLeadStats& stats = report.chosen_stats.emplace();
  stats.avg_pitch = 1e16;
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
  stats.pitch_min = -2147483647 - 1;
  stats.short_ratio = 123456.789;
  stats.long_ratio = std::numeric_limits<double>::infinity();
  stats.onset_hist16[3] = 0.00001;
  stats.dur_hist16[15] = -1.5e-300;
  MidiLeadCandidate& candidate = report.candidates.emplace_back();
  candidate.name = "Lead\t1";
  candidate.reasons = {"x", ""};
  MidiFolderAnalysis answer;
  // Holds quotes and a fragment that looks like a JSON member, so both writers must escape it
  // identically.
  answer.folder_path = "q\",\"files\":[] x";
  // The second report is default-constructed, so its empty optional fields are written as null by
  // both writers.
  answer.files = {report, MidiFileLeadReport{}};
  answer.profile = style_test::sample_profile("/m");
  answer.cache_error = "disk \"full\"";
  answer.profile.avg_phrase_gap_beats = std::numeric_limits<double>::quiet_NaN();
  // The "kept " prefix checks that append_json appends to the string instead of replacing it.
  std::string appended = "kept ";
  append_json(appended, answer);
  EXPECT_EQ(appended, "kept " + detail::JsonWriter(JsonForm::Compact, 0).value(answer));
}

// The label's tab must appear as \t and its accented letter as raw UTF-8 in all three forms.
TEST(StyleJsonWriter, LabelTabIsEscapedAndAccentKeptInEveryForm) {
  auto profile = style_test::sample_profile("/m");
  for (auto form : {JsonForm::Compact, JsonForm::Pretty, JsonForm::SortedTree}) {
    std::string text = write_json(profile, form);
    EXPECT_NE(text.find(R"("Jazz\tballads é")"), std::string::npos);
  }
}

TEST(StyleJsonWriter, NonFiniteFloatIsWrittenAsNullAndCannotBeReadBack) {
  auto profile = style_test::sample_profile("/m");
  profile.avg_phrase_gap_beats = std::numeric_limits<double>::quiet_NaN();
  std::string text = write_json(profile, JsonForm::Compact);
  EXPECT_NE(text.find(R"("avg_phrase_gap_beats":null)"), std::string::npos);
  // The reader rejects null where the profile expects a number, so a non-finite value cannot
  // round-trip.
  EXPECT_FALSE(read_json<MidiStyleProfileV1>(text).ok());
}

// Every float in a default performance record is finite, so no member falls back to null.
TEST(StyleJsonWriter, DefaultPerformanceRecordWritesZerosNeverNull) {
  MidiPerfProfileV1 perf;
  std::string text = write_json(perf, JsonForm::Compact);
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_NE(text.find(R"("bpm_min":0.0,"bpm_max":0.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("cc":[])"), std::string::npos);
}

// Optional fields without a value become null. Entries in candidates omit their stats member,
// while chosen_stats is written in full.
TEST(StyleJsonWriter, FolderAnswerWritesAbsentValuesAsNullAndCandidatesWithoutTheirStatistics) {
  MidiFileLeadReport failed;
  failed.rel_path = "bad.mid";
  failed.parse_error = "MIDI parse error: invalid midi: no header";
  MidiLeadCandidate candidate{.track_index = 2,
                              .score = 12.5,
                              .confidence = 0.5,
                              .note_count = 40,
                              .monophony_ratio = 1.0,
                              .avg_pitch = 67.25,
                              .avg_dur_beats = 0.5,
                              .density_notes_per_bar = 8.0,
                              .name = "Track 3",
                              .reasons = {"melodic instrument hint"},
                              .stats = {}};
  // Gives the stats a visible value: it shows up under chosen_stats and must not appear inside the
  // candidate entry.
  candidate.stats.note_count = 40;
  MidiFileLeadReport chosen{.rel_path = "sub/good.MID",
                            .ok = true,
                            .parse_error = std::nullopt,
                            .track_count = 3,
                            .chosen_track_index = 2,
                            .chosen_score = 12.5,
                            .chosen_confidence = 0.5,
                            .needs_manual_validation = true,
                            .chosen_stats = candidate.stats,
                            .candidates = {candidate}};
  MidiFolderAnalysis answer{.folder_path = "/m",
                            .scanned_files = 2,
                            .midi_files = 2,
                            .analyzed_files = 1,
                            .needs_manual_validation_count = 1,
                            .files = {failed, chosen},
                            .profile = style_test::sample_profile("/m"),
                            .cache_path = "/data/cache.json",
                            .cache_error = std::nullopt};
  const std::string text = write_json(answer, JsonForm::Compact);

  EXPECT_EQ(top_level_keys(text), (std::vector<std::string>{"folder_path", "scanned_files", "midi_files",
                                                            "analyzed_files", "needs_manual_validation_count", "files",
                                                            "profile", "cache_path", "cache_error"}));
  // On failure, prints the last 80 characters of the output to show where it differs.
  EXPECT_TRUE(text.ends_with(R"(,"cache_path":"/data/cache.json","cache_error":null})"))
      << text.substr(text.size() - 80);
  EXPECT_NE(text.find(R"({"rel_path":"bad.mid","ok":false,"parse_error":"MIDI parse error: invalid midi: no header",)"
                      R"("track_count":0,"chosen_track_index":null,"chosen_score":null,"chosen_confidence":null,)"
                      R"("needs_manual_validation":false,"chosen_stats":null,"candidates":[]})"),
            std::string::npos);
  // The candidate object closes right after reasons, which confirms stats is left out.
  EXPECT_NE(text.find(R"("candidates":[{"track_index":2,"score":12.5,"confidence":0.5,"note_count":40,)"
                      R"("monophony_ratio":1.0,"avg_pitch":67.25,"avg_dur_beats":0.5,"density_notes_per_bar":8.0,)"
                      R"("name":"Track 3","reasons":["melodic instrument hint"]}]})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("parse_error":null,"track_count":3,"chosen_track_index":2,"chosen_score":12.5,)"
                      R"("chosen_confidence":0.5,"needs_manual_validation":true,"chosen_stats":{"note_count":40,)"
                      R"("avg_pitch":0.0,"pitch_min":0,"pitch_max":0,)"),
            std::string::npos);
  EXPECT_NE(text.find(R"("inferred_key_pc":0,"inferred_mode":"major","onset_hist16":[0.0,)"), std::string::npos);
}

}  // namespace
