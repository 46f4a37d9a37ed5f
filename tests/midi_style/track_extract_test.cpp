/*
 * Checks extract_midi_tracks, which parses a MIDI file and turns each track into notes paired from
 * note-on and note-off events, per-channel event lists with absolute ticks, a trimmed name and a
 * channel set. It also gathers the tempo and time-signature events of the whole file. Tracks using
 * several channels are split into one part per channel, labelled from the track text, with format
 * 0 and format 1 labelled differently. Parse faults come back as error text with a fixed prefix
 * and a class word, and RIFF-wrapped input gives the same tracks.
 */
#include "midi_style/analysis/track_extract.hpp"
#include "smf_builder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tv::midi_style::extract_midi_tracks;
using tv::midi_style::MidiAnalysisFile;
using tv::midi_style::MidiAnalysisTrack;
using tv::test::SmfBuilder;
using tv::test::TrackBuilder;

// Notes as "start+length:pitch/velocity@channel".
std::vector<std::string> notes_of(const MidiAnalysisTrack& t) {
  std::vector<std::string> out;
  for (const auto& n : t.notes) {
    out.push_back(std::to_string(n.start_tick) + "+" + std::to_string(n.dur_ticks) + ":" + std::to_string(n.pitch) +
                  "/" + std::to_string(n.velocity) + "@" + std::to_string(n.channel));
  }
  return out;
}

// A failed extraction is reported as a test failure, but an empty file is still returned, so the
// caller's loops and size checks run on nothing instead of reading an error value.
MidiAnalysisFile extract(const SmfBuilder& b) {
  auto file = extract_midi_tracks(b.bytes());
  EXPECT_TRUE(file.ok()) << file.error();
  return file.ok() ? *file : MidiAnalysisFile{};
}

struct NoteCase {
  const char* name;
  std::function<void(TrackBuilder&)> events;
  std::vector<std::string> notes;
};

class NotePairing : public testing::TestWithParam<NoteCase> {};

TEST_P(NotePairing, GivesTheseNotes) {
  SmfBuilder b(1);
  // Notes from every part are concatenated, since a track may be split by channel.
  GetParam().events(b.track());
  std::vector<std::string> got;
  for (const auto& t : extract(b).tracks) {
    for (auto& n : notes_of(t)) got.push_back(n);
  }
  EXPECT_EQ(got, GetParam().notes);
}

// A note-on with velocity 0 ends a note. Repeated note-ons on one key close last in, first out:
// the second 60 lasts 10, the first 30. An on and an off at the same tick give no note. Notes
// still open at the track end close there but last at least 1 tick, so the 62 starting at 960 gets
// length 1. The end-of-track delta extends the track. A stray off does nothing, and notes sort by
// start, then pitch.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotePairing,
    testing::Values(
        NoteCase{
            "note_on_velocity_0_ends_a_note", [](auto& t) { t.on(0, 0, 60, 90).on(480, 0, 60, 0); }, {"0+480:60/90@0"}},
        NoteCase{"stacked_notes_close_last_in_first_out",
                 [](auto& t) { t.on(0, 0, 60, 1).on(10, 0, 60, 2).off(10, 0, 60).off(10, 0, 60); },
                 {"0+30:60/1@0", "10+10:60/2@0"}},
        NoteCase{"on_and_off_at_one_tick_give_nothing", [](auto& t) { t.on(5, 0, 60).off(0, 0, 60); }, {}},
        NoteCase{"open_notes_close_at_the_track_end",
                 [](auto& t) { t.on(900, 0, 60).on(60, 0, 62).cc(0, 0, 7, 100); },
                 {"900+60:60/100@0", "960+1:62/100@0"}},
        NoteCase{"end_of_track_delta_counts", [](auto& t) { t.on(0, 0, 60).end(100); }, {"0+100:60/100@0"}},
        NoteCase{"stray_note_off_changes_nothing",
                 [](auto& t) { t.off(0, 0, 61).on(0, 0, 60).off(10, 0, 60); },
                 {"0+10:60/100@0"}},
        NoteCase{"channels_pair_separately",
                 [](auto& t) { t.on(0, 0, 60).on(0, 1, 60).off(10, 1, 60).off(10, 0, 60); },
                 {"0+20:60/100@0", "0+10:60/100@1"}},
        NoteCase{"sorted_by_start_then_pitch",
                 [](auto& t) { t.on(0, 0, 64).on(0, 0, 60).off(10, 0, 60).off(0, 0, 64).on(0, 0, 50).off(5, 0, 50); },
                 {"0+10:60/100@0", "0+10:64/100@0", "10+5:50/100@0"}},
        NoteCase{"running_status_note_offs",
                 [](auto& t) {
                   // After the first note-on, running status makes 64/80 a second note-on, and the
                   // two velocity-0 pairs are their note-offs.
                   t.on(0, 0, 60).running(0, {64, 80}).running(10, {60, 0}).running(0, {64, 0});
                 },
                 {"0+10:60/100@0", "0+10:64/80@0"}},
        NoteCase{"events_after_a_note_are_ignored_by_meta",
                 [](auto& t) { t.on(0, 0, 60).meta(7, 0x7F, {1}).off(3, 0, 60); },
                 {"0+10:60/100@0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackEvents, KeepsEveryChannelEventWithItsTick) {
  SmfBuilder b(1);
  b.track()
      .program(0, 2, 65)
      .cc(10, 2, 7, 90)
      .bend(10, 2, 0)
      .bend(0, 2, 8192)
      .bend(0, 2, 16383)
      .channel_pressure(5, 2, 40)
      .key_pressure(5, 2, 60, 30)
      .program(5, 2, 66);
  // Bends are stored centred, so raw 0, 8192 and 16383 become -8192, 0 and 8191. Ticks accumulate
  // from deltas: the third bend is at 10 + 10 = 20 and the second program change at 35.
  MidiAnalysisTrack t = extract(b).tracks.at(0);
  ASSERT_EQ(t.pitch_bends.size(), 3u);
  EXPECT_EQ(t.pitch_bends[0].bend, -8192);
  EXPECT_EQ(t.pitch_bends[1].bend, 0);
  EXPECT_EQ(t.pitch_bends[2].bend, 8191);
  EXPECT_EQ(t.pitch_bends[2].tick, 20u);
  EXPECT_EQ(t.programs, (std::vector<std::uint8_t>{65, 66}));
  ASSERT_EQ(t.program_changes.size(), 2u);
  EXPECT_EQ(t.program_changes[1].tick, 35u);
  ASSERT_EQ(t.controllers.size(), 1u);
  EXPECT_EQ(t.controllers[0].tick, 10u);
  EXPECT_EQ(t.controllers[0].value, 90);
  ASSERT_EQ(t.channel_pressure.size(), 1u);
  EXPECT_EQ(t.channel_pressure[0].tick, 25u);
  ASSERT_EQ(t.key_pressure.size(), 1u);
  EXPECT_EQ(t.key_pressure[0].pitch, 60);
  EXPECT_TRUE(t.channels.contains(2));
  EXPECT_EQ(t.channels.size(), 1);
  // The track's program is its last program change, 66, not its first.
  EXPECT_EQ(tv::midi_style::track_program(t), 66);
}

TEST(TrackNames, KeepTheLastValidNameTrimmed) {
  SmfBuilder b(1);
  // Later names replace earlier ones, but one with the invalid UTF-8 byte 0xFF is skipped. The
  // kept name is trimmed of spaces, tabs and the UTF-8 non-breaking space C2 A0.
  b.track().name(0, "Piano").name(0, " \t Lead\xC2\xA0 ").name(0, "bad \xFF").instrument(0, "Alto Sax").on(0, 0, 60);
  MidiAnalysisTrack t = extract(b).tracks.at(0);
  EXPECT_EQ(t.name, "Lead");
  EXPECT_EQ(t.instrument_name, "Alto Sax");
  // The label text lowercases each present field and appends it followed by a space.
  EXPECT_EQ(tv::midi_style::track_label_text(t), "lead alto sax ");
}

TEST(TrackNames, LabelTextOfPresentEmptyAndAbsentNames) {
  MidiAnalysisTrack t;
  // An absent field adds nothing, but a present empty one still adds its space. Lowercasing
  // changes only ASCII letters, so "ÄLTO" becomes "Älto".
  EXPECT_EQ(tv::midi_style::track_label_text(t), "");
  t.name = "";
  EXPECT_EQ(tv::midi_style::track_label_text(t), " ");
  t.instrument_name = "ÄLTO";
  EXPECT_EQ(tv::midi_style::track_label_text(t), " Älto ");
}

TEST(FileEvents, TempoAndTimeSignaturesAreGatheredAndSortedByTick) {
  SmfBuilder b(1);
  // Tempo events from both tracks merge into one list ordered by tick; equal ticks keep their
  // order within the track, so 600000 comes before 700000 at 480.
  b.track().tempo(0, 500000).time_signature(0, 4, 2).tempo(960, 400000);
  b.track().tempo(480, 600000).time_signature(0, 3, 3).tempo(0, 700000);
  MidiAnalysisFile f = extract(b);
  ASSERT_EQ(f.tempos.size(), 4u);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> got;
  for (const auto& e : f.tempos) got.emplace_back(e.tick, e.us_per_quarter);
  EXPECT_EQ(got, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{
                     {0, 500000}, {480, 600000}, {480, 700000}, {960, 400000}}));
  ASSERT_EQ(f.time_signatures.size(), 2u);
  EXPECT_EQ(f.time_signatures[1].tick, 480u);
  EXPECT_EQ(f.time_signatures[1].numerator, 3);
  EXPECT_EQ(f.time_signatures[1].denominator_exp, 3);
  ASSERT_EQ(f.tracks.size(), 2u);
  // A track holding only meta events is kept in format 1, with no notes and an empty channel set.
  EXPECT_TRUE(f.tracks[0].notes.empty());
  EXPECT_TRUE(f.tracks[0].channels.empty());
}

TEST(FileTiming, PpqFromTheHeader) {
  // A metrical division is taken as the ppq itself; the timecode division 0xE728 yields 480, and 0
  // gives 0.
  for (auto [division, ppq] : {std::pair{96, 96}, {0xE728, 480}, {0, 0}}) {
    SCOPED_TRACE(division);
    SmfBuilder b(1, division);
    b.track();
    EXPECT_EQ(extract(b).ppq, ppq);
  }
}

struct SplitCase {
  const char* name;
  int format;
  std::function<void(SmfBuilder&)> tracks;
  std::vector<std::string> names;  // name|channels bits|notes
};

class ChannelSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(ChannelSplits, NameAndOrderTheParts) {
  SmfBuilder b(GetParam().format);
  GetParam().tracks(b);
  std::vector<std::string> got;
  for (const auto& t : extract(b).tracks) {
    got.push_back(t.name.value_or("<none>") + "|" + std::to_string(t.channels.bits()) + "|" +
                  std::to_string(t.notes.size()) + "|" + t.instrument_name.value_or("<none>"));
  }
  EXPECT_EQ(got, GetParam().names);
}

// Format 0 parts take the lowercased label text plus " [chN]" with a 0-based channel, so "band gm
// " gives a double space; channel 9 adds "drums", and the instrument name is kept. Format 0 with
// only meta gives no parts. A channel seen only in a stray note-off makes no part, but a
// program-only channel does. In format 1, multi-channel tracks split into "Name chN" with a
// 1-based N (channel 2 is "ch3"), or just "chN" when the name is missing or blank. Parts come in
// channel order, and single-channel tracks stay unnamed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelSplits,
    testing::Values(
        SplitCase{
            "format0_named",
            0,
            [](auto& b) { b.track().name(0, "Band").instrument(0, "GM").on(0, 9, 36).on(0, 0, 60).off(10, 0, 60); },
            {"band gm  [ch0]|1|1|GM", "band gm  [ch9 drums]|512|1|GM"}},
        SplitCase{
            "format0_unnamed_single_channel", 0, [](auto& b) { b.track().on(0, 3, 60); }, {"format0 [ch3]|8|1|<none>"}},
        SplitCase{"format0_only_meta", 0, [](auto& b) { b.track().tempo(0, 500000); }, {}},
        SplitCase{"format0_channel_only_in_stray_note_off",
                  0,
                  [](auto& b) { b.track().off(0, 5, 60).on(0, 1, 60); },
                  {"format0 [ch1]|2|1|<none>"}},
        SplitCase{"format0_program_only_channel",
                  0,
                  [](auto& b) { b.track().program(0, 4, 10).on(0, 1, 60); },
                  {"format0 [ch1]|2|1|<none>", "format0 [ch4]|16|0|<none>"}},
        SplitCase{"format1_named_multi_channel",
                  1,
                  [](auto& b) {
                    b.track().tempo(0, 500000);
                    b.track().name(0, "Keys").on(0, 3, 60).on(0, 2, 64);
                    b.track().on(0, 5, 50);
                  },
                  {"<none>|0|0|<none>", "Keys ch3|4|1|<none>", "Keys ch4|8|1|<none>", "<none>|32|1|<none>"}},
        SplitCase{"format1_unnamed_multi_channel",
                  1,
                  [](auto& b) { b.track().on(0, 3, 60).on(0, 2, 64); },
                  {"ch3|4|1|<none>", "ch4|8|1|<none>"}},
        SplitCase{"format1_blank_name",
                  1,
                  [](auto& b) { b.track().name(0, "   ").on(0, 0, 60).on(0, 1, 64); },
                  {"ch1|1|1|<none>", "ch2|2|1|<none>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelSplits, PartsKeepTheirChannelsEntries) {
  SmfBuilder b(1);
  b.track()
      .name(0, "Mix")
      .program(0, 1, 33)
      .program(0, 2, 48)
      .cc(0, 1, 7, 100)
      .bend(0, 2, 0)
      .on(0, 1, 40)
      .on(0, 2, 70)
      .off(10, 1, 40);
  // Each part keeps only its own channel's entries. Channel 1 gets program 33 and the controller.
  // Channel 2 gets program 48, the bend, and the unfinished note 70, which closes at the last
  // tick, 10.
  auto f = extract(b);
  ASSERT_EQ(f.tracks.size(), 2u);
  EXPECT_EQ(f.tracks[0].programs, (std::vector<std::uint8_t>{33}));
  EXPECT_EQ(f.tracks[0].controllers.size(), 1u);
  EXPECT_TRUE(f.tracks[0].pitch_bends.empty());
  EXPECT_EQ(f.tracks[1].programs, (std::vector<std::uint8_t>{48}));
  EXPECT_EQ(f.tracks[1].pitch_bends.size(), 1u);
  EXPECT_EQ(notes_of(f.tracks[1]), (std::vector<std::string>{"0+10:70/100@2"}));
}

TEST(Extraction, ParseFaultsSayWhetherTheFileIsInvalidOrMalformed) {
  auto one_track = [](const std::vector<std::uint8_t>& raw) {
    SmfBuilder b(1);
    b.track().raw(raw).no_end();
    return b.bytes();
  };
  SmfBuilder format3(3);
  format3.track();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // Messages start with "MIDI parse error: ", then "invalid midi" for data cut short or "malformed
  // midi" for data that is present but wrong. Offsets count from the file start: 14 header bytes
  // plus the 8-byte MTrk prefix put the first track byte at 22. So the data byte 60 sent without
  // running status is at 23, and the cut delta is reported at 23, one past its 0x81.
  const Case cases[] = {
      {"header cut short", {'M', 'T', 'h', 'd'}, "MIDI parse error: invalid midi: header chunk truncated"},
      {"format 3", format3.bytes(), "MIDI parse error: malformed midi: unsupported format 3"},
      {"delta cut by the chunk end", one_track({0x81}),
       "MIDI parse error: invalid midi: track 1 at byte 23: bad or truncated delta time"},
      {"data byte first", one_track({0x00, 60, 100}),
       "MIDI parse error: malformed midi: track 1 at byte 23: data byte without running status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = extract_midi_tracks(c.bytes);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.error(), c.error);
  }
}

TEST(Extraction, RiffWrappedFileGivesTheSameTracks) {
  SmfBuilder b(1);
  b.track().name(0, "Lead").on(0, 0, 60).off(240, 0, 60);
  auto plain = extract_midi_tracks(b.bytes());
  // Unwrapping the RIFF container must change neither the notes nor the name.
  auto wrapped = extract_midi_tracks(SmfBuilder::riff(b.bytes()));
  ASSERT_TRUE(plain.ok() && wrapped.ok());
  EXPECT_EQ(notes_of(plain->tracks.at(0)), notes_of(wrapped->tracks.at(0)));
  EXPECT_EQ(wrapped->tracks.at(0).name, "Lead");
}

}  // namespace
