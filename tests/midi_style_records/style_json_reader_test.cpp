/*
 * Tests the reader by handing it JSON texts and checking only whether each text is accepted or
 * refused. Most cases are built by taking the sample profile as an ordered tree and changing one
 * member, or by reading a written record back in its array form. The tables cover numeric ranges
 * and spelling, repeated and unknown keys, optional and required members, array lengths, and whole
 * cache documents. Two separate tests compare the values read: one for absent sub-records and one
 * for role maps with repeated keys.
 */
#include "midi_style/records/style_json_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "midi_style/records/style_cache.hpp"
#include "midi_style/records/style_json_writer.hpp"
#include "style_test_support.hpp"

namespace {

using namespace tv::midi_style;
using Ordered = nlohmann::ordered_json;

// One table row: a trace name, the reader instance to call, the input text, and whether it must be
// accepted.
struct ReadCase {
  const char* name;
  bool (*reads)(std::string_view);
  std::string json;
  bool accepted;
};

// Reduces `read_json` to a plain yes or no, so that one function-pointer type fits every record
// type in a table.
template <class R>
bool reads(std::string_view json) {
  return read_json<R>(json).ok();
}

// Each case is traced by its name and the first 200 characters of its input. Setting
// `SHOW_REASONS` also prints each case name as it runs.
void check_cases(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.json.substr(0, 200));
    EXPECT_EQ(c.reads(c.json), c.accepted);
    if (getenv("SHOW_REASONS")) printf("%s\n", c.name);
  }
}

// The sample profile as an ordered tree, for cases that change one field.
Ordered base_profile() { return Ordered::parse(write_json(style_test::sample_profile("/m"), JsonForm::Compact)); }

// Replaces or adds one member. It uses the ordered tree, so the other members keep their written
// order.
std::string with(const char* key, Ordered value) {
  Ordered p = base_profile();
  p[key] = std::move(value);
  return p.dump();
}

// Writes a placeholder string and then swaps its quoted text for `raw`. This lets the reader see
// spellings such as `-0`, `480.0` or `1e400` exactly, which storing a JSON number would not keep.
// The length 4 covers `"@@"` with its quotes.
std::string with_raw(const char* key, const std::string& raw) {
  Ordered p = base_profile();
  p[key] = "@@";
  std::string text = p.dump();
  return text.replace(text.find("\"@@\""), 4, raw);
}

// Removes the given keys. A key that is not present is simply skipped by the erase.
std::string without(std::initializer_list<const char*> keys) {
  Ordered p = base_profile();
  for (const char* k : keys) p.erase(k);
  return p.dump();
}

// Inserts the member just after the opening brace, before all the profile's own members. Inserting
// `label` this way gives the object a second `label`.
std::string with_leading_member(const std::string& member) {
  std::string text = base_profile().dump();
  return text.insert(1, member + ",");
}

// Builds the array form from the profile's first `length` member values in written order. It pads
// with zeros only if the profile has fewer members than `length`. The cases expect 30 to 34
// elements to be read and 29 or 35 to be refused.
std::string profile_array(std::size_t length) {
  Ordered array = Ordered::array();
  const Ordered profile = base_profile();
  for (const auto& [key, value] : profile.items()) {
    if (array.size() < length) array.push_back(value);
  }
  while (array.size() < length) array.push_back(0);
  return array.dump();
}

// Integer fields refuse any fraction, exponent or `-0` spelling, and any value outside their type:
// `ppq_ref` stops at 65535 and `analyzed_files` at 2^64-1. Float fields take integers and `-0`,
// but refuse text, null, booleans and values too large to hold. A repeated known key is refused
// even with identical text. Unknown keys are skipped whatever they hold, as long as they are well
// formed.
TEST(StyleJsonReader, ProfileFields) {
  check_cases({
      {"sample profile", reads<MidiStyleProfileV1>, base_profile().dump(), true},
      {"ppq_ref 65535", reads<MidiStyleProfileV1>, with("ppq_ref", 65535), true},
      {"ppq_ref 65536", reads<MidiStyleProfileV1>, with("ppq_ref", 65536), false},
      {"ppq_ref -1", reads<MidiStyleProfileV1>, with("ppq_ref", -1), false},
      {"ppq_ref 480.0", reads<MidiStyleProfileV1>, with_raw("ppq_ref", "480.0"), false},
      {"ppq_ref 4.8e2", reads<MidiStyleProfileV1>, with_raw("ppq_ref", "4.8e2"), false},
      {"ppq_ref -0", reads<MidiStyleProfileV1>, with_raw("ppq_ref", "-0"), false},
      {"analyzed_files 0", reads<MidiStyleProfileV1>, with("analyzed_files", 0), true},
      {"analyzed_files -0", reads<MidiStyleProfileV1>, with_raw("analyzed_files", "-0"), false},
      {"analyzed_files 1.5", reads<MidiStyleProfileV1>, with("analyzed_files", 1.5), false},
      {"analyzed_files 2^64-1", reads<MidiStyleProfileV1>, with_raw("analyzed_files", "18446744073709551615"), true},
      {"analyzed_files 2^64", reads<MidiStyleProfileV1>, with_raw("analyzed_files", "18446744073709551616"), false},
      {"short_ratio integer", reads<MidiStyleProfileV1>, with("short_ratio", 1), true},
      {"short_ratio -0", reads<MidiStyleProfileV1>, with_raw("short_ratio", "-0"), true},
      {"short_ratio text", reads<MidiStyleProfileV1>, with("short_ratio", "0.5"), false},
      {"short_ratio null", reads<MidiStyleProfileV1>, with("short_ratio", nullptr), false},
      {"short_ratio boolean", reads<MidiStyleProfileV1>, with("short_ratio", true), false},
      {"short_ratio 1e400", reads<MidiStyleProfileV1>, with_raw("short_ratio", "1e400"), false},
      {"label twice", reads<MidiStyleProfileV1>, with_leading_member(R"("label":"x")"), false},
      {"label twice, same text", reads<MidiStyleProfileV1>, with_leading_member(R"("label":"Jazz\tballads é")"), false},
      {"Label is another key", reads<MidiStyleProfileV1>, with_leading_member(R"("Label":"x")"), true},
      {"only Label", reads<MidiStyleProfileV1>,
       [] {
         // Key matching is exact: `Label` is taken as an unknown key, so removing the real `label`
         // leaves a required member missing.
         Ordered p = base_profile();
         p.erase("label");
         p["Label"] = "x";
         return p.dump();
       }(),
       false},
      {"unknown key skipped, twice", reads<MidiStyleProfileV1>,
       with_leading_member(R"("zz":[1,{"a":[null,{}]}],"zz":{"b":true})"), true},
      {"unknown key malformed", reads<MidiStyleProfileV1>, with_leading_member(R"("zz":[1,})"), false},
      {"no hints", reads<MidiStyleProfileV1>, without({"hints"}), false},
      {"hints {}", reads<MidiStyleProfileV1>, with("hints", Ordered::object()), false},
      {"hints null", reads<MidiStyleProfileV1>, with("hints", nullptr), false},
      {"quartiles 3", reads<MidiStyleProfileV1>, with("density_quartiles_notes_per_bar", {1, 2, 3}), false},
      {"quartiles 5", reads<MidiStyleProfileV1>, with("density_quartiles_notes_per_bar", {1, 2, 3, 4, 5}), false},
      {"quartiles with null", reads<MidiStyleProfileV1>, with("density_quartiles_notes_per_bar", {1, 2, nullptr, 4}),
       false},
      {"four sub-records absent", reads<MidiStyleProfileV1>,
       without({"accomp_v1", "instrumentation_v1", "arrangement_mix_v1", "perf_v1"}), true},
      {"accomp_v1 null", reads<MidiStyleProfileV1>, with("accomp_v1", nullptr), false},
      {"perf_v1 null", reads<MidiStyleProfileV1>, with("perf_v1", nullptr), false},
      {"array of 34", reads<MidiStyleProfileV1>, profile_array(34), true},
      {"array of 30", reads<MidiStyleProfileV1>, profile_array(30), true},
      {"array of 29", reads<MidiStyleProfileV1>, profile_array(29), false},
      {"array of 35", reads<MidiStyleProfileV1>, profile_array(35), false},
      {"null", reads<MidiStyleProfileV1>, "null", false},
      {"number", reads<MidiStyleProfileV1>, "3", false},
      {"string", reads<MidiStyleProfileV1>, R"("profile")", false},
  });
}

// The four sub-records may be left out. When they are, each takes its default-built value, and all
// other fields are read unchanged. The two records are compared through their compact written
// form.
TEST(StyleJsonReader, AbsentSubRecordsTakeTheirDefaults) {
  auto read =
      read_json<MidiStyleProfileV1>(without({"accomp_v1", "instrumentation_v1", "arrangement_mix_v1", "perf_v1"}));
  ASSERT_TRUE(read.ok()) << read.error();
  MidiStyleProfileV1 expected = style_test::sample_profile("/m");
  expected.accomp_v1 = {};
  expected.instrumentation_v1 = {};
  expected.arrangement_mix_v1 = {};
  expected.perf_v1 = {};
  EXPECT_EQ(write_json(*read, JsonForm::Compact), write_json(expected, JsonForm::Compact));
}

// Each record also accepts an array form, with its members in written order. The hints take
// exactly 12 values with an optional thirteenth histogram, which may not be null. An n-gram needs
// all four members and takes odd values such as `n` 7 or a negative weight. Its `n` stops below
// 256 and its `count` below 2^32.
TEST(StyleJsonReader, HintsAndIntervalPatterns) {
  const std::string twelve = "[1,2,3,4,5,6,7,8,9,10,11,12]";
  check_cases({
      {"hints array of 12", reads<GenerationHintsV1>, twelve, true},
      {"hints array of 11", reads<GenerationHintsV1>, "[1,2,3,4,5,6,7,8,9,10,11]", false},
      {"hints array of 17", reads<GenerationHintsV1>, "[1,2,3,4,5,6,7,8,9,10,11,12,[],[],[],[],1]", false},
      {"hints histogram of 7", reads<GenerationHintsV1>, "[1,2,3,4,5,6,7,8,9,10,11,12,[1,2,3,4,5,6,7]]", true},
      {"hints histogram null", reads<GenerationHintsV1>, "[1,2,3,4,5,6,7,8,9,10,11,12,null]", false},
      {"ngram object", reads<IntervalNGramItem>, R"({"n":3,"pattern":"2,2,-4","count":4,"weight":4.5})", true},
      {"ngram array", reads<IntervalNGramItem>, R"([3,"2,2,-4",4,4.5])", true},
      {"ngram odd values kept", reads<IntervalNGramItem>, R"({"n":7,"pattern":"x","count":0,"weight":-1})", true},
      {"ngram n 256", reads<IntervalNGramItem>, R"({"n":256,"pattern":"","count":4,"weight":1})", false},
      {"ngram count 2^32", reads<IntervalNGramItem>, R"({"n":3,"pattern":"","count":4294967296,"weight":1})", false},
      {"ngram count -1", reads<IntervalNGramItem>, R"({"n":3,"pattern":"","count":-1,"weight":1})", false},
      {"ngram without weight", reads<IntervalNGramItem>, R"({"n":3,"pattern":"","count":4})", false},
      {"ngram array of 3", reads<IntervalNGramItem>, R"([3,"",4])", false},
      {"accomp object without histogram", reads<AccompanimentHintsV1>,
       R"({"drum_density_notes_per_bar":1,)"
       R"("bass_density_notes_per_bar":2,"bass_avg_pitch":3,"chords_density_notes_per_bar":4,)"
       R"("chords_monophony_ratio":5})",
       true},
      {"accomp array of 6", reads<AccompanimentHintsV1>, "[[],1,2,3,4,5]", true},
      {"accomp array of 5", reads<AccompanimentHintsV1>, "[1,2,3,4,5]", false},
  });
}

// A record's array form from its written object, with an extra element when `extra` is given.
template <class R>
std::string as_array(const R& record, std::optional<int> extra = std::nullopt) {
  // Uses ordered JSON, so the array follows the member order of the written object. Appending
  // `extra` gives a form one element too long.
  Ordered array = Ordered::array();
  const Ordered object = Ordered::parse(write_json(record, JsonForm::Compact));
  for (const auto& [key, value] : object.items()) array.push_back(value);
  if (extra) array.push_back(*extra);
  return array.dump();
}

TEST(StyleJsonReader, PerformanceRecords) {
  // The aftertouch array is built from 6 numbers, then `0,127`, then two 16-element histograms,
  // then `1,2,3`, for 13 elements in all.
  const std::string zeros16 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  const std::string aftertouch13 =
      "[0.5,1,2,0.1,0.2,64,"
      "0,127," +
      zeros16 + "," + zeros16 + ",1,2,3]";
  // `bend` and `cc` are object texts left open with a trailing comma, so that each case can add
  // its last members and the closing brace.
  const std::string bend = R"({"present_ratio":0,"files_present":0,"events_total":0,"events_per_bar_p50":0,)"
                           R"("events_per_bar_p90":0,"bend_mean":0,"abs_mean":0,"abs_p50":0,"abs_p90":0,)";
  const std::string cc = R"({"present_ratio":0,"files_present":0,"events_total":0,"events_per_bar_p50":0,)"
                         R"("events_per_bar_p90":0,"value_mean":0,"value_min":0,"value_max":0,"value_p10":0,)"
                         R"("value_p50":0,"value_p90":0,)";
  // Drops the leading brace and removes `"value_max":0,`, which is 14 characters, so a case can
  // put `value_max` last with its own value.
  std::string without_value_max = cc.substr(1);
  without_value_max.erase(without_value_max.find(R"("value_max":0,)"), 14);
  // In the performance record every sub-record is optional, so `{}` and `[]` read. Any sub-record
  // that is present must be complete, and `cc` must be an array. A repeated known key is refused,
  // while a misspelt key is skipped. Program numbers go up to 255. Pitch bend takes -32768 to
  // 32767 but not `-0`. The histograms must have exactly 16 entries.
  check_cases({
      {"perf {}", reads<MidiPerfProfileV1>, "{}", true},
      {"perf []", reads<MidiPerfProfileV1>, "[]", true},
      {"perf only program_change", reads<MidiPerfProfileV1>,
       R"({"program_change":{"present_ratio":0.5,"files_present":1,"events_total":3}})", true},
      {"perf pitch_bend {}", reads<MidiPerfProfileV1>, R"({"pitch_bend":{}})", false},
      {"perf array of 2", reads<MidiPerfProfileV1>, "[[]," + bend + R"("bend_min":0,"bend_max":0}])", true},
      {"perf array of 6", reads<MidiPerfProfileV1>, as_array(MidiPerfProfileV1{}), true},
      {"perf array of 7", reads<MidiPerfProfileV1>, as_array(MidiPerfProfileV1{}, 1), false},
      {"cc []", reads<MidiPerfProfileV1>, R"({"cc":[]})", true},
      {"cc null", reads<MidiPerfProfileV1>, R"({"cc":null})", false},
      {"cc {}", reads<MidiPerfProfileV1>, R"({"cc":{}})", false},
      {"channel_aftertouch twice", reads<MidiPerfProfileV1>,
       R"({"channel_aftertouch":)" + aftertouch13 + R"(,"channel_aftertouch":)" + aftertouch13 + "}", false},
      {"misspelt key skipped", reads<MidiPerfProfileV1>, R"({"chanel_aftertouch":{"x":[1]}})", true},
      {"programs as array of 3", reads<PerfProgramChangeProfileV1>, "[0.5,1,3]", true},
      {"programs as array of 2", reads<PerfProgramChangeProfileV1>, "[0.5,2]", false},
      {"top_programs 0 127 255", reads<PerfProgramChangeProfileV1>, "[0.5,1,3,[0,127,255]]", true},
      {"top_programs 256", reads<PerfProgramChangeProfileV1>, "[0.5,1,3,[256]]", false},
      {"top_programs -1", reads<PerfProgramChangeProfileV1>, "[0.5,1,3,[-1]]", false},
      {"top_programs 1.5", reads<PerfProgramChangeProfileV1>, "[0.5,1,3,[1.5]]", false},
      {"aftertouch array of 13", reads<PerfAftertouchProfileV1>, aftertouch13, true},
      {"aftertouch array of 12", reads<PerfAftertouchProfileV1>, "[0.5,1,2,0.1,0.2,64,0,127," + zeros16 + ",1,2,3]",
       false},
      {"aftertouch array of 14", reads<PerfAftertouchProfileV1>,
       aftertouch13.substr(0, aftertouch13.size() - 1) + ",4]", false},
      {"aftertouch without histograms", reads<PerfAftertouchProfileV1>, cc.substr(0, cc.size() - 1) + "}", true},
      {"aftertouch histogram of 15", reads<PerfAftertouchProfileV1>,
       cc + R"("value_hist16":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", false},
      {"aftertouch histogram of 17", reads<PerfAftertouchProfileV1>,
       cc + R"("value_hist16":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", false},
      {"value_min 255", reads<PerfAftertouchProfileV1>,
       R"({"value_min":255,)" + cc.substr(cc.find("\"value_max")) +
           R"("present_ratio":0,"files_present":0,"events_total":0,"events_per_bar_p50":0,"events_per_bar_p90":0,)"
           R"("value_mean":0})",
       true},
      {"cc 255", reads<PerfCcProfileV1>, R"({"cc":255,)" + cc.substr(1, cc.size() - 2) + "}", true},
      {"cc 256", reads<PerfCcProfileV1>, R"({"cc":256,)" + cc.substr(1, cc.size() - 2) + "}", false},
      {"cc value_max 256", reads<PerfCcProfileV1>, R"({"cc":1,)" + without_value_max + R"("value_max":256})", false},
      {"cc pos_hist16 of 15", reads<PerfCcProfileV1>,
       R"({"cc":1,)" + cc.substr(1) + R"("pos_hist16":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", false},
      {"bend -8192..8191", reads<PerfPitchBendProfileV1>, bend + R"("bend_min":-8192,"bend_max":8191})", true},
      {"bend -32768..32767", reads<PerfPitchBendProfileV1>, bend + R"("bend_min":-32768,"bend_max":32767})", true},
      {"bend_min -32769", reads<PerfPitchBendProfileV1>, bend + R"("bend_min":-32769,"bend_max":0})", false},
      {"bend_max 32768", reads<PerfPitchBendProfileV1>, bend + R"("bend_min":0,"bend_max":32768})", false},
      {"bend_min -0", reads<PerfPitchBendProfileV1>, bend + R"("bend_min":-0,"bend_max":0})", false},
      {"tempo map without time_sigs_top", reads<PerfTempoMapProfileV1>, "[1,2,3,4,5,6,7,8,9,10,11]", true},
      {"tempo map of 10", reads<PerfTempoMapProfileV1>, "[1,2,3,4,5,6,7,8,9,10]", false},
  });
}

TEST(StyleJsonReader, InstrumentationRecords) {
  // The 11 shared role-stat members, with no closing brace. The complete case adds
  // `activity_ratio` and closes it, and the other case closes it without that member.
  const std::string stats11 = R"({"present_ratio":0,"files_present":0,"tracks_total":0,)"
                              R"("avg_tracks_per_present_file":0,"avg_pitch":0,"avg_pitch_min":0,"avg_pitch_max":0,)"
                              R"("avg_range_semitones":0,"density_notes_per_bar":0,"monophony_ratio":0,)"
                              R"("avg_note_beats":0)";
  // The instrumentation record takes `{}` and an array of up to 5 elements. A role set needs
  // `count` and `ratio`, while `roles` may be left out. Program values are accepted up to 255, so
  // 128 reads and 256 does not. Role maps must be objects.
  check_cases({
      {"instrumentation {}", reads<MidiInstrumentationProfileV1>, "{}", true},
      {"instrumentation array of 5", reads<MidiInstrumentationProfileV1>, "[{},{},[],{},{}]", true},
      {"instrumentation array of 6", reads<MidiInstrumentationProfileV1>, "[{},{},[],{},{},{}]", false},
      {"role set count and ratio", reads<InstrumentRoleSetItemV1>, R"({"count":3,"ratio":0.5})", true},
      {"role set without count", reads<InstrumentRoleSetItemV1>, R"({"roles":["bass"],"ratio":0.5})", false},
      {"role set array of 3", reads<InstrumentRoleSetItemV1>, R"([["drums"],2,0.4])", true},
      {"role set array of 2", reads<InstrumentRoleSetItemV1>, R"([["drums"],2])", false},
      {"program 128", reads<InstrumentProgramStatV1>, R"({"program":128,"count":1,"ratio":1})", true},
      {"program 256", reads<InstrumentProgramStatV1>, R"({"program":256,"count":1,"ratio":1})", false},
      {"program -1", reads<InstrumentProgramStatV1>, R"({"program":-1,"count":1,"ratio":1})", false},
      {"role stats complete", reads<MidiInstrumentationProfileV1>,
       R"({"role_stats":{"bass":)" + stats11 + R"(,"activity_ratio":0}}})", true},
      {"role stats without activity_ratio", reads<MidiInstrumentationProfileV1>,
       R"({"role_stats":{"bass":)" + stats11 + "}}}", false},
      {"role map as array", reads<MidiInstrumentationProfileV1>, R"({"roles_presence_ratio":[]})", false},
  });
}

TEST(StyleJsonReader, ArrangementRecords) {
  // The array forms of the default mix record, with all its members and with one extra 0 appended.
  const std::string array23 = as_array(MidiArrangementMixProfileV1{});
  const std::string array24 = as_array(MidiArrangementMixProfileV1{}, 0);
  // Every mix member is optional, and a shorter array form such as five numbers reads.
  // `sample_count` takes integers up to 2^32-1 only. Per-role stats must be complete, whether
  // written as objects or arrays. Variant lists and role maps refuse `{}`, `null` or an array in
  // the wrong place. A variant needs `count` and `ratio`, role names as strings, and 3 to 8 array
  // elements.
  check_cases({
      {"mix {}", reads<MidiArrangementMixProfileV1>, "{}", true},
      {"mix []", reads<MidiArrangementMixProfileV1>, "[]", true},
      {"mix only sample_count", reads<MidiArrangementMixProfileV1>, R"({"sample_count":5})", true},
      {"mix array of five numbers", reads<MidiArrangementMixProfileV1>, "[1,2,0.5,1,1e-3]", true},
      {"mix array of 23", reads<MidiArrangementMixProfileV1>, array23, true},
      {"mix array of 24", reads<MidiArrangementMixProfileV1>, array24, false},
      {"sample_count twice", reads<MidiArrangementMixProfileV1>, R"({"sample_count":3,"sample_count":3})", false},
      {"sample_count 2^32-1", reads<MidiArrangementMixProfileV1>, R"({"sample_count":4294967295})", true},
      {"sample_count 2^32", reads<MidiArrangementMixProfileV1>, R"({"sample_count":4294967296})", false},
      {"sample_count -1", reads<MidiArrangementMixProfileV1>, R"({"sample_count":-1})", false},
      {"sample_count 3.0", reads<MidiArrangementMixProfileV1>, R"({"sample_count":3.0})", false},
      {"confidence_global null", reads<MidiArrangementMixProfileV1>, R"({"confidence_global":null})", false},
      {"scalar stats without max", reads<MidiArrangementMixProfileV1>,
       R"({"role_cc7_stats":{"bass":{"present_ratio":1,"files_present":1,"mean":1,"median":1}}})", false},
      {"scalar stats as array of 5", reads<MidiArrangementMixProfileV1>, R"({"role_cc7_stats":{"bass":[1,1,1,1,1]}})",
       true},
      {"rank stats as array of 3", reads<MidiArrangementMixProfileV1>, R"({"role_rank_stats":{"bass":[1,0,0]}})", true},
      {"rank stats as array of 2", reads<MidiArrangementMixProfileV1>, R"({"role_rank_stats":{"bass":[1,0]}})", false},
      {"role confidence {}", reads<MidiArrangementMixProfileV1>, R"({"role_confidence_v1":{"bass":{}}})", true},
      {"velocity stats missing field", reads<MidiArrangementMixProfileV1>,
       R"({"role_velocity_stats":{"bass":[1,1,1,1]}})", false},
      {"role_pan_stats []", reads<MidiArrangementMixProfileV1>, R"({"role_pan_stats":[]})", false},
      {"variants {}", reads<MidiArrangementMixProfileV1>, R"({"top_arrangement_variants":{}})", false},
      {"variants null", reads<MidiArrangementMixProfileV1>, R"({"top_arrangement_variants":null})", false},
      {"variant count and ratio", reads<ArrangementVariantItemV1>, R"({"count":2,"ratio":0.25})", true},
      {"variant without count", reads<ArrangementVariantItemV1>, R"({"roles":["bass"],"ratio":0.25})", false},
      {"variant {}", reads<ArrangementVariantItemV1>, "{}", false},
      {"variant array of 3", reads<ArrangementVariantItemV1>, R"([["drums","bass"],2,0.4])", true},
      {"variant array of 2", reads<ArrangementVariantItemV1>, R"([["drums"],2])", false},
      {"variant []", reads<ArrangementVariantItemV1>, "[]", false},
      {"variant array of 9", reads<ArrangementVariantItemV1>, "[[],2,0.4,[],[],[],[],0,0]", false},
      {"variant role is a number", reads<ArrangementVariantItemV1>, R"({"roles":[1],"count":2,"ratio":0.25})", false},
      {"variant count 2.5", reads<ArrangementVariantItemV1>, R"({"count":2.5,"ratio":0.25})", false},
  });
}

// Unlike repeated record members, a repeated key inside a role map is allowed, and the later value
// wins: `drums` ends at 0.75. Keys match by case, and an empty key is kept.
TEST(StyleJsonReader, RoleMapsKeepTheLaterValueAndAnyKeyText) {
  auto mix = read_json<MidiArrangementMixProfileV1>(
      R"({"required_roles_ratio":{"drums":0.5,"DRUMS":1,"":0.25,"drums":0.75}})");
  ASSERT_TRUE(mix.ok()) << mix.error();
  EXPECT_EQ(mix->required_roles_ratio, (RoleMap<double>{{"", 0.25}, {"DRUMS", 1.0}, {"drums", 0.75}}));
}

// Gives `levels` nested empty arrays, for example `[[[]]]` when `levels` is 3.
std::string nested_arrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A cache document needs `version`, `updated_at_utc` and `profiles`; `latest_profile_id` may be
// null or left out. Any version text is taken. The text must be exactly one root value, with
// trailing white space allowed but no byte-order mark. Nesting is limited to 128 levels in total:
// the root object plus 127 arrays reads, and one more level is refused, even inside a skipped
// member.
TEST(StyleJsonReader, CacheDocument) {
  const std::string profile = write_json(style_test::sample_profile("/m"), JsonForm::Compact);
  const std::string cache = R"({"version":"tv-midi-style-cache-v1","updated_at_utc":"1","latest_profile_id":"a",)"
                            R"("profiles":[)" +
                            profile + "]}";
  // The last case replaces the final `"weight":1.0`, which is 12 characters, with `"weight":null`.
  // One bad value deep inside the last profile must make the whole cache unreadable.
  check_cases({
      {"cache", reads<MidiStyleCacheFile>, cache, true},
      {"other version", reads<MidiStyleCacheFile>, R"({"version":"v0","updated_at_utc":"1","profiles":[]})", true},
      {"latest null", reads<MidiStyleCacheFile>,
       R"({"version":"","updated_at_utc":"","latest_profile_id":null,"profiles":[]})", true},
      {"array of 4", reads<MidiStyleCacheFile>, R"(["v","1",null,[]])", true},
      {"array of 3", reads<MidiStyleCacheFile>, R"(["v","1",null])", false},
      {"no profiles", reads<MidiStyleCacheFile>, R"({"version":"v","updated_at_utc":"1"})", false},
      {"no version", reads<MidiStyleCacheFile>, R"({"updated_at_utc":"1","profiles":[]})", false},
      {"no updated_at_utc", reads<MidiStyleCacheFile>, R"({"version":"v","profiles":[]})", false},
      {"byte-order mark", reads<MidiStyleCacheFile>, "\xEF\xBB\xBF" + cache, false},
      {"text after the root", reads<MidiStyleCacheFile>, cache + " x", false},
      {"second root value", reads<MidiStyleCacheFile>, cache + "{}", false},
      {"white space after the root", reads<MidiStyleCacheFile>, cache + " \n\t\r", true},
      {"128 levels in a skipped member", reads<MidiStyleCacheFile>,
       R"({"version":"v","updated_at_utc":"1","profiles":[],"x":)" + nested_arrays(127) + "}", true},
      {"129 levels in a skipped member", reads<MidiStyleCacheFile>,
       R"({"version":"v","updated_at_utc":"1","profiles":[],"x":)" + nested_arrays(128) + "}", false},
      {"one bad n-gram in the last profile", reads<MidiStyleCacheFile>,
       cache.substr(0, cache.rfind(R"("weight":1.0)")) + R"("weight":null)" +
           cache.substr(cache.rfind(R"("weight":1.0)") + 12),
       false},
  });
}

}  // namespace
