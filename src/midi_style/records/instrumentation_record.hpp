/*
 * Declares the instrumentation records and their fields templates, which give a visitor each
 * member with its written name and a kRequired or kDefaulted mark. build_style_profile fills
 * MidiInstrumentationProfileV1 from the RoleSetAccumulator that count_role_sets updates once per
 * file, and learned_style_lines prints its top role sets.
 */
#pragma once
// Which instrument roles a folder's files use, with their programs, role sets and track statistics.
#include <cstdint>
#include <string>
#include <vector>

#include "midi_style/records/style_fields.hpp"

namespace tv::midi_style {

// One role combination with its count, ratio and confidence; roles and confidence are kDefaulted,
// count and ratio kRequired. The summary prints roles joined by '+' and the ratio as a whole
// percent.
struct InstrumentRoleSetItemV1 {
  std::vector<std::string> roles;
  std::uint32_t count = 0;
  double ratio = 0;
  double confidence = 0;
};

template <class V, RecordOf<InstrumentRoleSetItemV1> R>
void fields(V& v, R& r) {
  v("roles", r.roles, kDefaulted);
  v("count", r.count, kRequired);
  v("ratio", r.ratio, kRequired);
  v("confidence", r.confidence, kDefaulted);
}

// Use of one program number within a role; count_role_sets tallies programs per role only for
// tracks that carry one.
struct InstrumentProgramStatV1 {
  std::uint8_t program = 0;
  std::uint32_t count = 0;
  double ratio = 0;
};

template <class V, RecordOf<InstrumentProgramStatV1> R>
void fields(V& v, R& r) {
  v("program", r.program, kRequired);
  v("count", r.count, kRequired);
  v("ratio", r.ratio, kRequired);
}

// Per-role track statistics whose names correspond to the pitch, range, density, monophony, note
// length and activity sums count_role_sets adds per track, and to its once-per-file role count for
// files_present.
struct InstrumentRoleStatsV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  std::uint32_t tracks_total = 0;
  double avg_tracks_per_present_file = 0;
  double avg_pitch = 0;
  double avg_pitch_min = 0;
  double avg_pitch_max = 0;
  double avg_range_semitones = 0;
  double density_notes_per_bar = 0;
  double monophony_ratio = 0;
  double avg_note_beats = 0;
  double activity_ratio = 0;
};

template <class V, RecordOf<InstrumentRoleStatsV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("tracks_total", r.tracks_total, kRequired);
  v("avg_tracks_per_present_file", r.avg_tracks_per_present_file, kRequired);
  v("avg_pitch", r.avg_pitch, kRequired);
  v("avg_pitch_min", r.avg_pitch_min, kRequired);
  v("avg_pitch_max", r.avg_pitch_max, kRequired);
  v("avg_range_semitones", r.avg_range_semitones, kRequired);
  v("density_notes_per_bar", r.density_notes_per_bar, kRequired);
  v("monophony_ratio", r.monophony_ratio, kRequired);
  v("avg_note_beats", r.avg_note_beats, kRequired);
  v("activity_ratio", r.activity_ratio, kRequired);
}

// Every field may be left out of a read.
struct MidiInstrumentationProfileV1 {
  RoleMap<double> roles_presence_ratio;
  RoleMap<double> avg_tracks_per_role;
  std::vector<InstrumentRoleSetItemV1> top_role_sets;
  RoleMap<std::vector<InstrumentProgramStatV1>> top_programs_by_role;
  RoleMap<InstrumentRoleStatsV1> role_stats;
};

template <class V, RecordOf<MidiInstrumentationProfileV1> R>
void fields(V& v, R& r) {
  v("roles_presence_ratio", r.roles_presence_ratio, kDefaulted);
  v("avg_tracks_per_role", r.avg_tracks_per_role, kDefaulted);
  v("top_role_sets", r.top_role_sets, kDefaulted);
  v("top_programs_by_role", r.top_programs_by_role, kDefaulted);
  v("role_stats", r.role_stats, kDefaulted);
}

}  // namespace tv::midi_style
