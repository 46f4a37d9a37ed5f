/*
 * Declares the records returned by a folder analysis and the fields templates that name their
 * members for a visitor; every member here is marked kRequired. A MidiFolderAnalysis holds the
 * folder's counts, one MidiFileLeadReport per file and the MidiStyleProfileV1 learned from them.
 * Each report's chosen_stats is what build_style_profile averages into the profile's lead
 * aggregates, and its ok flag is what that profile's analyzed_files counts.
 */
#pragma once
// The answer of a folder analysis: per-file lead reports, the learned profile and the cache file that holds it.
// Only written, never read back.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "midi_style/analysis/analysis_types.hpp"
#include "midi_style/records/style_records.hpp"

namespace tv::midi_style {

// The player's lead choices: relative path of a file (as in its report) -> track index.
using LeadOverrides = std::map<std::string, std::uint64_t>;

// Per-file outcome of lead selection: the parse error if any, the chosen track with its score and
// confidence, and the candidates considered.
struct MidiFileLeadReport {
  std::string rel_path;
  bool ok = false;
  std::optional<std::string> parse_error;
  std::uint64_t track_count = 0;
  std::optional<std::uint64_t> chosen_track_index;
  std::optional<double> chosen_score;
  std::optional<double> chosen_confidence;
  bool needs_manual_validation = false;
  // Reports whose chosen_stats is empty are skipped when the profile's lead lists are built, even
  // when ok is set.
  std::optional<MidiLeadStats> chosen_stats;
  std::vector<MidiLeadCandidate> candidates;
};

struct MidiFolderAnalysis {
  std::string folder_path;
  std::uint64_t scanned_files = 0;
  std::uint64_t midi_files = 0;
  std::uint64_t analyzed_files = 0;
  std::uint64_t needs_manual_validation_count = 0;
  std::vector<MidiFileLeadReport> files;
  MidiStyleProfileV1 profile;
  std::string cache_path;                  // empty when the profile could not be stored
  std::optional<std::string> cache_error;  // why the profile could not be stored; the analysis still answers
};

// Each lead statistic is written under its own name; the profile code counts inferred_mode as
// "minor" versus anything else, averages the four density quartiles one by one and sums the 16-bin
// onset and duration histograms across leads.
template <class V, RecordOf<MidiLeadStats> R>
void fields(V& v, R& r) {
  v("note_count", r.note_count, kRequired);
  v("avg_pitch", r.avg_pitch, kRequired);
  v("pitch_min", r.pitch_min, kRequired);
  v("pitch_max", r.pitch_max, kRequired);
  v("monophony_ratio", r.monophony_ratio, kRequired);
  v("avg_note_beats", r.avg_note_beats, kRequired);
  v("density_notes_per_bar", r.density_notes_per_bar, kRequired);
  v("phrase_count", r.phrase_count, kRequired);
  v("avg_phrase_notes", r.avg_phrase_notes, kRequired);
  v("avg_phrase_len_beats", r.avg_phrase_len_beats, kRequired);
  v("avg_phrase_gap_beats", r.avg_phrase_gap_beats, kRequired);
  v("short_ratio", r.short_ratio, kRequired);
  v("long_ratio", r.long_ratio, kRequired);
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
  v("inferred_key_pc", r.inferred_key_pc, kRequired);
  v("inferred_mode", r.inferred_mode, kRequired);
  v("onset_hist16", r.onset_hist16, kRequired);
  v("dur_hist16", r.dur_hist16, kRequired);
}

// The carried statistics are not part of the candidate's written form.
template <class V, RecordOf<MidiLeadCandidate> R>
void fields(V& v, R& r) {
  v("track_index", r.track_index, kRequired);
  v("score", r.score, kRequired);
  v("confidence", r.confidence, kRequired);
  v("note_count", r.note_count, kRequired);
  v("monophony_ratio", r.monophony_ratio, kRequired);
  v("avg_pitch", r.avg_pitch, kRequired);
  v("avg_dur_beats", r.avg_dur_beats, kRequired);
  v("density_notes_per_bar", r.density_notes_per_bar, kRequired);
  v("name", r.name, kRequired);
  v("reasons", r.reasons, kRequired);
}

// Optional members such as parse_error and chosen_stats are visited as kRequired too; how an empty
// one is written rests with the visitor.
template <class V, RecordOf<MidiFileLeadReport> R>
void fields(V& v, R& r) {
  v("rel_path", r.rel_path, kRequired);
  v("ok", r.ok, kRequired);
  v("parse_error", r.parse_error, kRequired);
  v("track_count", r.track_count, kRequired);
  v("chosen_track_index", r.chosen_track_index, kRequired);
  v("chosen_score", r.chosen_score, kRequired);
  v("chosen_confidence", r.chosen_confidence, kRequired);
  v("needs_manual_validation", r.needs_manual_validation, kRequired);
  v("chosen_stats", r.chosen_stats, kRequired);
  v("candidates", r.candidates, kRequired);
}

template <class V, RecordOf<MidiFolderAnalysis> R>
void fields(V& v, R& r) {
  v("folder_path", r.folder_path, kRequired);
  v("scanned_files", r.scanned_files, kRequired);
  v("midi_files", r.midi_files, kRequired);
  v("analyzed_files", r.analyzed_files, kRequired);
  v("needs_manual_validation_count", r.needs_manual_validation_count, kRequired);
  v("files", r.files, kRequired);
  v("profile", r.profile, kRequired);
  v("cache_path", r.cache_path, kRequired);
  v("cache_error", r.cache_error, kRequired);
}

}  // namespace tv::midi_style
