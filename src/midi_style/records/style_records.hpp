/*
 * Each record here has a fields() template naming its members in order, each with a JSON key and a
 * Presence flag; the JSON writer writes a record by calling it with a lambda that writes one
 * member per call. R is deduced, so the writer can pass a const record, and V is whatever visitor
 * walks the list. The writer's lambdas ignore the Presence flag and write every field, whatever
 * its mark.
 */
#pragma once
// The style profile of one analysed folder: lead aggregates, generation and accompaniment hints, and the
// instrumentation, arrangement-mix and performance sub-records.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi_style/records/arrangement_record.hpp"
#include "midi_style/records/instrumentation_record.hpp"
#include "midi_style/records/performance_record.hpp"
#include "midi_style/records/style_fields.hpp"

namespace tv::midi_style {

// Default of profile_version, so each default-built profile already carries this tag.
inline constexpr const char* kProfileVersion = "tv-midi-style-v1";

struct IntervalNGramItem {
  // n is a uint8_t but the writer treats it as an integer, so it appears as a number such as 3,
  // not as a character.
  std::uint8_t n = 0;
  std::string pattern;
  std::uint32_t count = 0;
  double weight = 0;
};

// The keys are the JSON member names; Compact and Pretty write them in call order, and only
// SortedTree reorders them.
template <class V, RecordOf<IntervalNGramItem> R>
void fields(V& v, R& r) {
  v("n", r.n, kRequired);
  v("pattern", r.pattern, kRequired);
  v("count", r.count, kRequired);
  v("weight", r.weight, kRequired);
}

struct GenerationHintsV1 {
  double target_phrase_gap_beats = 0;
  double target_phrase_notes = 0;
  double target_long_ratio = 0;
  double target_short_ratio = 0;
  double target_strongbeat_triad_ratio = 0;
  double target_strongbeat_scale_ratio = 0;
  double target_leap_ratio = 0;
  double motif_repeat_strength = 0;
  double motif_variation_strength = 0;
  double cadence_hold_bias = 0;
  double rest_bias = 0;
  double note_density_per_bar = 0;
  // Histograms are vectors of any length; an empty one is written as [].
  std::vector<double> onset_hist16;
  std::vector<double> dur_hist16;
  std::vector<double> degree_hist12;
  // Each item is written as a nested object through its own fields() list.
  std::vector<IntervalNGramItem> interval_ngrams;
};

template <class V, RecordOf<GenerationHintsV1> R>
void fields(V& v, R& r) {
  v("target_phrase_gap_beats", r.target_phrase_gap_beats, kRequired);
  v("target_phrase_notes", r.target_phrase_notes, kRequired);
  v("target_long_ratio", r.target_long_ratio, kRequired);
  v("target_short_ratio", r.target_short_ratio, kRequired);
  v("target_strongbeat_triad_ratio", r.target_strongbeat_triad_ratio, kRequired);
  v("target_strongbeat_scale_ratio", r.target_strongbeat_scale_ratio, kRequired);
  v("target_leap_ratio", r.target_leap_ratio, kRequired);
  v("motif_repeat_strength", r.motif_repeat_strength, kRequired);
  v("motif_variation_strength", r.motif_variation_strength, kRequired);
  v("cadence_hold_bias", r.cadence_hold_bias, kRequired);
  v("rest_bias", r.rest_bias, kRequired);
  v("note_density_per_bar", r.note_density_per_bar, kRequired);
  // The histograms and n-grams are kDefaulted, while the twelve scalar targets above are
  // kRequired; the writer writes both kinds.
  v("onset_hist16", r.onset_hist16, kDefaulted);
  v("dur_hist16", r.dur_hist16, kDefaulted);
  v("degree_hist12", r.degree_hist12, kDefaulted);
  v("interval_ngrams", r.interval_ngrams, kDefaulted);
}

struct AccompanimentHintsV1 {
  std::vector<double> drum_onset_hist16;
  double drum_density_notes_per_bar = 0;
  double bass_density_notes_per_bar = 0;
  double bass_avg_pitch = 0;
  double chords_density_notes_per_bar = 0;
  double chords_monophony_ratio = 0;
};

// The histogram may be left out of an object; an array still needs all six elements, required ones follow it.
template <class V, RecordOf<AccompanimentHintsV1> R>
void fields(V& v, R& r) {
  v("drum_onset_hist16", r.drum_onset_hist16, kDefaulted);
  v("drum_density_notes_per_bar", r.drum_density_notes_per_bar, kRequired);
  v("bass_density_notes_per_bar", r.bass_density_notes_per_bar, kRequired);
  v("bass_avg_pitch", r.bass_avg_pitch, kRequired);
  v("chords_density_notes_per_bar", r.chords_density_notes_per_bar, kRequired);
  v("chords_monophony_ratio", r.chords_monophony_ratio, kRequired);
}

struct MidiStyleProfileV1 {
  std::string profile_version = kProfileVersion;
  std::string profile_id;
  std::string label;
  std::string source_folder;
  std::string created_at_utc;
  // Counts are 64-bit unsigned and go through append_unsigned in the compact form.
  std::uint64_t analyzed_files = 0;
  std::uint64_t used_lead_tracks = 0;
  std::uint16_t ppq_ref = 480;
  std::uint64_t phrase_count_total = 0;
  // A double that is NaN or infinite is written as null, not as a number.
  double avg_phrase_notes = 0;
  double avg_phrase_len_beats = 0;
  double avg_phrase_gap_beats = 0;
  double short_ratio = 0;
  double long_ratio = 0;
  double median_note_beats = 0;
  double density_notes_per_bar_p50 = 0;
  double density_notes_per_bar_p90 = 0;
  double strong_beat_scale_ratio = 0;
  double strong_beat_triad_ratio = 0;
  double phrase_end_tonic_or_triad_ratio = 0;
  double step_ratio = 0;
  double leap_ratio = 0;
  double contrary_resolution_after_leap_ratio = 0;
  double motif3_repeat_ratio = 0;
  double motif4_repeat_ratio = 0;
  double motif_variation_ratio = 0;
  // A fixed array of four, so it is always written as four numbers, zeros by default.
  std::array<double, 4> density_quartiles_notes_per_bar{};
  double inferred_mode_major_ratio = 0;
  double inferred_mode_minor_ratio = 0;
  // Nested records, each written as an object through its own fields() list; the three _v1
  // sub-records come from the included headers.
  GenerationHintsV1 hints;
  AccompanimentHintsV1 accomp_v1;
  MidiInstrumentationProfileV1 instrumentation_v1;
  MidiArrangementMixProfileV1 arrangement_mix_v1;
  MidiPerfProfileV1 perf_v1;
};

// The order of these calls fixes member order in Compact and Pretty output, so a new field needs a
// call here as well as a member above.
template <class V, RecordOf<MidiStyleProfileV1> R>
void fields(V& v, R& r) {
  v("profile_version", r.profile_version, kRequired);
  v("profile_id", r.profile_id, kRequired);
  v("label", r.label, kRequired);
  v("source_folder", r.source_folder, kRequired);
  v("created_at_utc", r.created_at_utc, kRequired);
  v("analyzed_files", r.analyzed_files, kRequired);
  v("used_lead_tracks", r.used_lead_tracks, kRequired);
  v("ppq_ref", r.ppq_ref, kRequired);
  v("phrase_count_total", r.phrase_count_total, kRequired);
  v("avg_phrase_notes", r.avg_phrase_notes, kRequired);
  v("avg_phrase_len_beats", r.avg_phrase_len_beats, kRequired);
  v("avg_phrase_gap_beats", r.avg_phrase_gap_beats, kRequired);
  v("short_ratio", r.short_ratio, kRequired);
  v("long_ratio", r.long_ratio, kRequired);
  v("median_note_beats", r.median_note_beats, kRequired);
  v("density_notes_per_bar_p50", r.density_notes_per_bar_p50, kRequired);
  v("density_notes_per_bar_p90", r.density_notes_per_bar_p90, kRequired);
  v("strong_beat_scale_ratio", r.strong_beat_scale_ratio, kRequired);
  v("strong_beat_triad_ratio", r.strong_beat_triad_ratio, kRequired);
  v("phrase_end_tonic_or_triad_ratio", r.phrase_end_tonic_or_triad_ratio, kRequired);
  v("step_ratio", r.step_ratio, kRequired);
  v("leap_ratio", r.leap_ratio, kRequired);
  v("contrary_resolution_after_leap_ratio", r.contrary_resolution_after_leap_ratio, kRequired);
  v("motif3_repeat_ratio", r.motif3_repeat_ratio, kRequired);
  v("motif4_repeat_ratio", r.motif4_repeat_ratio, kRequired);
  v("motif_variation_ratio", r.motif_variation_ratio, kRequired);
  v("density_quartiles_notes_per_bar", r.density_quartiles_notes_per_bar, kRequired);
  v("inferred_mode_major_ratio", r.inferred_mode_major_ratio, kRequired);
  v("inferred_mode_minor_ratio", r.inferred_mode_minor_ratio, kRequired);
  // hints is the only nested record marked kRequired; the four after it are kDefaulted.
  v("hints", r.hints, kRequired);
  v("accomp_v1", r.accomp_v1, kDefaulted);
  v("instrumentation_v1", r.instrumentation_v1, kDefaulted);
  v("arrangement_mix_v1", r.arrangement_mix_v1, kDefaulted);
  v("perf_v1", r.perf_v1, kDefaulted);
}

}  // namespace tv::midi_style
