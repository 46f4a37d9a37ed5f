/*
 * Tests note_sequence_stats, which derives the MidiLeadStats fields from a track's notes at a
 * given ticks-per-quarter, along with its helpers: step and leap counting, duration classes, and
 * key inference from pitch-class weights. Each test places a few notes by hand and checks the
 * resulting numbers. The density and histogram cases treat a bar as four beats; for example, one
 * note ending at 2880 at ppq 480 spans two bars.
 */
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/analysis/key_inference.hpp"
#include "midi_style/analysis/melodic_stats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace tv::midi_style;

MidiAnalysisTrack track_of(std::vector<MidiAnalysisNote> notes) {
  MidiAnalysisTrack t;
  t.notes = std::move(notes);
  return t;
}
MidiAnalysisNote n(std::uint64_t start, std::uint64_t dur, std::uint8_t pitch) { return {start, dur, pitch, 100, 0}; }

// Fails the test when no stats come back, then returns default stats so the caller's own checks
// still run.
MidiLeadStats stats_of(std::vector<MidiAnalysisNote> notes, std::uint16_t ppq = 480) {
  auto s = note_sequence_stats(track_of(std::move(notes)), ppq);
  EXPECT_TRUE(s.has_value());
  return s.value_or(MidiLeadStats{});
}

// A 16-bin histogram with all of its weight in one bin, as a single note produces.
std::array<double, 16> one_hot(std::size_t bin) {
  std::array<double, 16> h{};
  h[bin] = 1;
  return h;
}

// A track with no notes yields no stats at all, rather than stats full of zeros.
TEST(NoteStats, NoNotesGiveNothing) { EXPECT_FALSE(note_sequence_stats(MidiAnalysisTrack{}, 480).has_value()); }

// A single quarter note at tick 0 lands in onset bin 0 and duration bin 3, since four sixteenths
// map to bin 3. Pitch class 7 alone infers G major, and the note counts as long rather than short.
TEST(NoteStats, OneQuarterNoteOfG) {
  MidiLeadStats s = stats_of({n(0, 480, 67)});
  EXPECT_EQ(s.note_count, 1u);
  EXPECT_DOUBLE_EQ(s.avg_pitch, 67);
  EXPECT_EQ(s.pitch_min, 67);
  EXPECT_EQ(s.pitch_max, 67);
  EXPECT_DOUBLE_EQ(s.monophony_ratio, 1);
  EXPECT_EQ(s.phrase_count, 1u);
  EXPECT_DOUBLE_EQ(s.avg_phrase_notes, 1);
  EXPECT_DOUBLE_EQ(s.avg_phrase_len_beats, 1);
  EXPECT_DOUBLE_EQ(s.avg_phrase_gap_beats, 0);
  EXPECT_DOUBLE_EQ(s.density_notes_per_bar, 1);
  EXPECT_EQ(s.density_quartiles_notes_per_bar, (std::array<double, 4>{1, 1, 1, 1}));
  EXPECT_EQ(s.onset_hist16, one_hot(0));
  EXPECT_EQ(s.dur_hist16, one_hot(3));
  EXPECT_EQ(s.inferred_key_pc, 7);
  EXPECT_EQ(s.inferred_mode, "major");
  EXPECT_DOUBLE_EQ(s.phrase_end_tonic_or_triad_ratio, 1);
  EXPECT_DOUBLE_EQ(s.strong_beat_scale_ratio, 1);
  EXPECT_DOUBLE_EQ(s.strong_beat_triad_ratio, 1);
  EXPECT_DOUBLE_EQ(s.step_ratio + s.leap_ratio + s.contrary_resolution_after_leap_ratio, 0);
  EXPECT_DOUBLE_EQ(s.motif3_repeat_ratio + s.motif4_repeat_ratio + s.motif_variation_ratio, 0);
  EXPECT_DOUBLE_EQ(s.short_ratio, 0);
  EXPECT_DOUBLE_EQ(s.long_ratio, 1);
}

TEST(NoteStats, ChordOfThreeNotes) {
  // Three notes sound together, and the expected monophony is 1 - 2/3. The pitch classes C, E and
  // G infer C major.
  MidiLeadStats s = stats_of({n(0, 480, 67), n(0, 480, 60), n(0, 480, 64)});
  EXPECT_DOUBLE_EQ(s.monophony_ratio, 1 - 2.0 / 3);
  EXPECT_EQ(s.phrase_count, 1u);
  EXPECT_EQ(s.inferred_key_pc, 0);
  EXPECT_EQ(s.inferred_mode, "major");
  EXPECT_DOUBLE_EQ(s.phrase_end_tonic_or_triad_ratio, 1);  // only the top note ends the phrase
  EXPECT_DOUBLE_EQ(s.step_ratio, 0);                       // intervals 4 and 3
  EXPECT_DOUBLE_EQ(s.leap_ratio, 0);
}

TEST(NoteStats, TouchingNotesDoNotOverlap) {
  // One note ends exactly where the next begins, so they neither overlap nor split a phrase. The
  // move from 60 to 62 is a step.
  MidiLeadStats s = stats_of({n(0, 480, 60), n(480, 480, 62)});
  EXPECT_DOUBLE_EQ(s.monophony_ratio, 1);
  EXPECT_EQ(s.phrase_count, 1u);
  EXPECT_DOUBLE_EQ(s.step_ratio, 1);
}

TEST(NoteStats, PhrasesSplitAtGapsOfTheThreshold) {
  // One positive gap of 1440 ticks: the threshold is 1.25 x 1440 clamped to two beats, 960.
  MidiLeadStats s = stats_of({n(0, 480, 60), n(480, 480, 62), n(2400, 480, 64)});
  // The last gap, from 960 to 2400, is 1440 ticks and exceeds the 960 threshold. That gives
  // phrases of 2 notes and 1 note (average 1.5), lengths of 2 beats and 1 beat (average 1.5), and
  // a gap of 1440 / 480 = 3 beats.
  EXPECT_EQ(s.phrase_count, 2u);
  EXPECT_DOUBLE_EQ(s.avg_phrase_notes, 1.5);
  EXPECT_DOUBLE_EQ(s.avg_phrase_len_beats, 1.5);
  EXPECT_DOUBLE_EQ(s.avg_phrase_gap_beats, 3);
  EXPECT_DOUBLE_EQ(s.density_notes_per_bar, 1.5);  // ends at 2880: two bars
}

TEST(NoteStats, ShortNotesOverALongOneEndPhrasesOnTheirOwnEnd) {
  MidiLeadStats s = stats_of({n(0, 1920, 48), n(0, 120, 60), n(1500, 120, 62)});
  EXPECT_DOUBLE_EQ(s.monophony_ratio, 1.0 / 3);
  EXPECT_EQ(s.phrase_count, 1u);
  // Phrase ends: the note ending at 120 (next start 1380 later) and the last note; key is C major.
  EXPECT_DOUBLE_EQ(s.phrase_end_tonic_or_triad_ratio, 0.5);
}

// At ppq 480 a single C counts as on a strong beat near multiples of 960. Here 950 (10 early) and
// 998 (38 late) count, while 1000 (40 late) does not. 470 and 500 sit near beat 2, which is not
// strong.
TEST(NoteStats, StrongBeatsWithTolerance) {
  struct Case {
    std::uint64_t tick;
    double strong_ratio;
  };
  for (Case c : {Case{950, 1}, Case{470, 0}, Case{500, 0}, Case{0, 1}, Case{998, 1}, Case{1000, 0}}) {
    SCOPED_TRACE(c.tick);
    EXPECT_DOUBLE_EQ(stats_of({n(c.tick, 100, 60)}).strong_beat_scale_ratio, c.strong_ratio);
  }
}

TEST(NoteStats, RhythmHistogramsOnTheSixteenthGrid) {
  // ppq 96: a bar is 384 ticks and a sixteenth 24.
  MidiLeadStats s = stats_of({n(384 + 24 * 5, 36, 60), n(384 * 2 + 383, 500, 60)}, 96);
  std::array<double, 16> onsets{};
  onsets[5] = 0.5;
  onsets[15] = 0.5;
  std::array<double, 16> durs{};
  durs[1] = 0.5;   // 36 ticks: 1.5 sixteenths rounds up to 2
  durs[15] = 0.5;  // longer than a bar
  EXPECT_EQ(s.onset_hist16, onsets);
  EXPECT_EQ(s.dur_hist16, durs);
}

TEST(NoteStats, TinyAndZeroPpq) {
  // At ppq 1 a sixteenth cannot be finer than a tick, so the expected bins are simply tick mod 4:
  // 0, 3 and 1.
  MidiLeadStats one = stats_of({n(0, 1, 60), n(3, 1, 62), n(5, 2, 64)}, 1);
  EXPECT_DOUBLE_EQ(one.onset_hist16[0], 1.0 / 3);
  EXPECT_DOUBLE_EQ(one.onset_hist16[1], 1.0 / 3);  // tick 5 is position 1 of bar 1
  EXPECT_DOUBLE_EQ(one.onset_hist16[3], 1.0 / 3);
  // A ppq of 0 is expected to behave exactly like ppq 1.
  MidiLeadStats zero = stats_of({n(0, 1, 60), n(3, 1, 62), n(5, 2, 64)}, 0);
  EXPECT_EQ(zero.onset_hist16, one.onset_hist16);
  EXPECT_DOUBLE_EQ(zero.avg_note_beats, one.avg_note_beats);
  EXPECT_DOUBLE_EQ(zero.density_notes_per_bar, one.density_notes_per_bar);
  // At ppq 5 a bar is 20 ticks. Ticks 15 and 19 both land in bin 15, so positions past the grid
  // collect in the last bin.
  MidiLeadStats five = stats_of({n(15, 1, 60), n(19, 1, 60)}, 5);
  EXPECT_DOUBLE_EQ(five.onset_hist16[15], 1);
}

TEST(NoteStats, ZeroLengthNote) {
  // A zero-tick note falls in duration bin 0, counts as short, and still gives one note per bar.
  // Pitch 61 makes the key's pitch class 1.
  MidiLeadStats s = stats_of({n(0, 0, 61)});
  EXPECT_DOUBLE_EQ(s.dur_hist16[0], 1);
  EXPECT_DOUBLE_EQ(s.short_ratio, 1);
  EXPECT_EQ(s.inferred_key_pc, 1);
  EXPECT_DOUBLE_EQ(s.density_notes_per_bar, 1);
}

TEST(NoteStats, DensityQuartilesCountEmptyBars) {
  // ppq 1: a bar is 4 ticks. Bars hold 3, 0, 1 and 1 notes.
  MidiLeadStats s = stats_of({n(0, 1, 60), n(1, 1, 62), n(2, 1, 64), n(8, 1, 65), n(12, 4, 67)}, 1);
  // Five notes over four bars; the last note ends at tick 16.
  EXPECT_DOUBLE_EQ(s.density_notes_per_bar, 5.0 / 4);
  // Sorted bar counts 0, 1, 1, 3 with linear interpolation at 25, 50, 75 and 90 percent give these
  // values. For example, 90 percent sits at index 2.7, which is 1 + 0.7 * 2 = 2.4.
  std::array<double, 4> expected{0.75, 1, 1.5, 2.4};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(s.density_quartiles_notes_per_bar[i], expected[i], 1e-12);
}

TEST(NoteStats, AFarAwayNoteDoesNotSpellOutEveryBar) {
  // A note at tick 2^50 implies an enormous number of bars. The expected all-zero quartiles show
  // that such a file is not expanded bar by bar, while the mean density stays positive.
  MidiLeadStats s = stats_of({n(0, 480, 60), n(std::uint64_t{1} << 50, 480, 62)});
  EXPECT_EQ(s.density_quartiles_notes_per_bar, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_GT(s.density_notes_per_bar, 0);
}

TEST(NoteStats, MotifRepetitionAndVariation) {
  std::vector<MidiAnalysisNote> same;
  // Six equal notes give 4 three-note windows and 3 four-note windows. All but the first window of
  // each size repeat it, so the ratios are 3/4 and 2/3, and the unison intervals count as neither
  // steps nor leaps.
  for (std::uint64_t i = 0; i < 6; ++i) same.push_back(n(i * 480, 480, 60));
  MidiLeadStats s = stats_of(same);
  EXPECT_DOUBLE_EQ(s.motif3_repeat_ratio, 0.75);
  EXPECT_DOUBLE_EQ(s.motif4_repeat_ratio, 2.0 / 3);
  EXPECT_DOUBLE_EQ(s.motif_variation_ratio, 0);
  EXPECT_DOUBLE_EQ(s.step_ratio + s.leap_ratio + s.contrary_resolution_after_leap_ratio, 0);

  // With only five notes the three-note repeat ratio is expected to be 0.
  same.pop_back();
  EXPECT_DOUBLE_EQ(stats_of(same).motif3_repeat_ratio, 0);

  // A three-note figure played twice is expected to count as variation (2/9) rather than as exact
  // three-note repetition.
  std::vector<MidiAnalysisNote> figure;
  std::uint8_t pitches[] = {60, 62, 64, 60, 62, 64};
  for (std::uint64_t i = 0; i < 6; ++i) figure.push_back(n(i * 480, 480, pitches[i]));
  MidiLeadStats f = stats_of(figure);
  EXPECT_DOUBLE_EQ(f.motif3_repeat_ratio, 0);
  EXPECT_DOUBLE_EQ(f.motif_variation_ratio, 2.0 / 9);
}

TEST(MelodicStats, LeapResolution) {
  struct Case {
    std::vector<int> intervals;
    double resolved;
  };
  // Per these cases, a leap is resolved when the next interval moves the other way by 1 to 3
  // semitones. So -2 and +3 resolve, while -4, 0 and +2 do not, and a final leap with no next move
  // stays unresolved.
  for (const Case& c : std::vector<Case>{{{7, -2}, 1},
                                         {{7, 0}, 0},
                                         {{7, 2}, 0},
                                         {{7, -4}, 0},
                                         {{-7, 3}, 1},
                                         {{7}, 0},
                                         {{5, -3, -6, 1}, 1},
                                         {{0, 9, -1, 4}, 1}}) {
    MidiLeadStats s;
    fill_step_leap(c.intervals, s);
    EXPECT_DOUBLE_EQ(s.contrary_resolution_after_leap_ratio, c.resolved) << ::testing::PrintToString(c.intervals);
  }
}

TEST(MelodicStats, StepsAndLeapsAmongMoves) {
  MidiLeadStats s;
  // Zero intervals are not moves, so 6 of the 8 intervals count. The steps are 1 and -2, the leaps
  // are 5 and -12, and 3 and 4 are neither.
  fill_step_leap({0, 1, -2, 3, 4, 5, -12, 0}, s);
  EXPECT_DOUBLE_EQ(s.step_ratio, 2.0 / 6);
  EXPECT_DOUBLE_EQ(s.leap_ratio, 2.0 / 6);
}

TEST(MelodicStats, DurationClassBounds) {
  // The classes are measured in beats: below 0.33 is class 0, 0.33 is class 1, and 0.9 and 1.8
  // fall in classes 2 and 3.
  EXPECT_EQ(duration_class(0.0), 0);
  EXPECT_EQ(duration_class(0.3299), 0);
  EXPECT_EQ(duration_class(0.33), 1);
  EXPECT_EQ(duration_class(0.9), 2);
  EXPECT_EQ(duration_class(1.8), 3);
}

TEST(KeyInference, ProfilesPickTonicAndMode) {
  struct Case {
    const char* name;
    std::vector<int> pcs;
    int tonic;
    bool minor;
  };
  // Doubling C tips a C major scale toward C major; played evenly, the same scale infers its
  // relative A minor. An empty input falls to tonic 0, major.
  for (const Case& c :
       std::vector<Case>{{"C major scale with its tonic twice", {0, 0, 2, 4, 5, 7, 9, 11}, 0, false},
                         {"even C major scale: the relative minor sums higher", {0, 2, 4, 5, 7, 9, 11}, 9, true},
                         {"A minor triad", {9, 0, 4}, 9, true},
                         {"lone G", {7}, 7, false},
                         {"nothing: lowest tonic, major", {}, 0, false},
                         {"D minor scale", {2, 4, 5, 7, 9, 10, 0, 2, 5, 9}, 2, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<MidiAnalysisNote> notes;
    // Pitches start at 60, so each note's pitch class equals the case's offset.
    for (int pc : c.pcs) notes.push_back(n(0, 100, static_cast<std::uint8_t>(60 + pc)));
    InferredKey key = infer_key(pitch_class_weights(notes));
    EXPECT_EQ(key.tonic_pc, c.tonic);
    EXPECT_EQ(key.minor, c.minor);
  }
}

TEST(KeyInference, ScaleAndTriadOfAKey) {
  // A minor's scale holds C but not C sharp, and its tonic triad holds E. E major's triad holds G
  // sharp (8), and its scale holds D sharp (3).
  InferredKey a_minor{9, true};
  EXPECT_TRUE(a_minor.in_scale(0));
  EXPECT_FALSE(a_minor.in_scale(1));
  EXPECT_TRUE(a_minor.in_tonic_triad(4));
  EXPECT_FALSE(a_minor.in_tonic_triad(1));
  InferredKey e_major{4, false};
  EXPECT_TRUE(e_major.in_tonic_triad(8));
  EXPECT_TRUE(e_major.in_scale(3));
}

}  // namespace
