/*
 * Declares the performance records, one per kind of non-note event plus the tempo map, grouped
 * under MidiPerfProfileV1, which build_style_profile fills from the folder accumulator's perf part
 * and the number of lead tracks used. Each fields template hands the members to a visitor with
 * their written names; counts, ratios, percentiles and extremes are kRequired, while histograms
 * and top lists are kDefaulted.
 */
#pragma once
// How the lead lines of a folder are played beyond their notes: controllers, bends, aftertouch, programs, tempo map.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi_style/records/style_fields.hpp"

namespace tv::midi_style {

using Hist16 = std::array<double, 16>;

// Statistics for one controller; MidiPerfProfileV1 keeps a list of these, each naming its
// controller number in cc.
struct PerfCcProfileV1 {
  std::uint8_t cc = 0;
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  double events_per_bar_p50 = 0;
  double events_per_bar_p90 = 0;
  double value_mean = 0;
  // Extremes are single bytes, while the mean and percentiles are doubles.
  std::uint8_t value_min = 0;
  std::uint8_t value_max = 0;
  // Both histograms start zeroed through {} and are kDefaulted, so a read without them leaves
  // zeros.
  Hist16 value_hist16{};
  Hist16 pos_hist16{};
  double value_p10 = 0;
  double value_p50 = 0;
  double value_p90 = 0;
};

template <class V, RecordOf<PerfCcProfileV1> R>
void fields(V& v, R& r) {
  v("cc", r.cc, kRequired);
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("events_total", r.events_total, kRequired);
  v("events_per_bar_p50", r.events_per_bar_p50, kRequired);
  v("events_per_bar_p90", r.events_per_bar_p90, kRequired);
  v("value_mean", r.value_mean, kRequired);
  v("value_min", r.value_min, kRequired);
  v("value_max", r.value_max, kRequired);
  v("value_hist16", r.value_hist16, kDefaulted);
  v("pos_hist16", r.pos_hist16, kDefaulted);
  v("value_p10", r.value_p10, kRequired);
  v("value_p50", r.value_p50, kRequired);
  v("value_p90", r.value_p90, kRequired);
}

// Pitch-bend statistics; bend_min and bend_max are signed 16-bit so negative bends can be held,
// while the abs_ fields describe bend size without sign.
struct PerfPitchBendProfileV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  double events_per_bar_p50 = 0;
  double events_per_bar_p90 = 0;
  double bend_mean = 0;
  double abs_mean = 0;
  std::int16_t bend_min = 0;
  std::int16_t bend_max = 0;
  Hist16 bend_hist16{};
  Hist16 pos_hist16{};
  double abs_p50 = 0;
  double abs_p90 = 0;
};

template <class V, RecordOf<PerfPitchBendProfileV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("events_total", r.events_total, kRequired);
  v("events_per_bar_p50", r.events_per_bar_p50, kRequired);
  v("events_per_bar_p90", r.events_per_bar_p90, kRequired);
  v("bend_mean", r.bend_mean, kRequired);
  v("abs_mean", r.abs_mean, kRequired);
  v("bend_min", r.bend_min, kRequired);
  v("bend_max", r.bend_max, kRequired);
  v("bend_hist16", r.bend_hist16, kDefaulted);
  v("pos_hist16", r.pos_hist16, kDefaulted);
  v("abs_p50", r.abs_p50, kRequired);
  v("abs_p90", r.abs_p90, kRequired);
}

// Channel pressure and polyphonic key pressure share this record.
struct PerfAftertouchProfileV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  double events_per_bar_p50 = 0;
  double events_per_bar_p90 = 0;
  double value_mean = 0;
  std::uint8_t value_min = 0;
  std::uint8_t value_max = 0;
  Hist16 value_hist16{};
  Hist16 pos_hist16{};
  double value_p10 = 0;
  double value_p50 = 0;
  double value_p90 = 0;
};

template <class V, RecordOf<PerfAftertouchProfileV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("events_total", r.events_total, kRequired);
  v("events_per_bar_p50", r.events_per_bar_p50, kRequired);
  v("events_per_bar_p90", r.events_per_bar_p90, kRequired);
  v("value_mean", r.value_mean, kRequired);
  v("value_min", r.value_min, kRequired);
  v("value_max", r.value_max, kRequired);
  v("value_hist16", r.value_hist16, kDefaulted);
  v("pos_hist16", r.pos_hist16, kDefaulted);
  v("value_p10", r.value_p10, kRequired);
  v("value_p50", r.value_p50, kRequired);
  v("value_p90", r.value_p90, kRequired);
}

// Program-change use: the share and count of files carrying one, the event total and the most
// frequent program numbers, the last being kDefaulted.
struct PerfProgramChangeProfileV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  std::vector<std::uint8_t> top_programs;
};

template <class V, RecordOf<PerfProgramChangeProfileV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("events_total", r.events_total, kRequired);
  v("top_programs", r.top_programs, kDefaulted);
}

// Tempo and time-signature statistics; time_sigs_top holds signatures as strings and is
// kDefaulted.
struct PerfTempoMapProfileV1 {
  double tempo_present_ratio = 0;
  std::uint32_t files_with_tempo = 0;
  double tempo_changes_p50 = 0;
  double tempo_changes_p90 = 0;
  double bpm_mean = 0;
  double bpm_min = 0;
  double bpm_max = 0;
  double bpm_p50 = 0;
  double bpm_p90 = 0;
  double time_sig_present_ratio = 0;
  std::uint32_t files_with_time_sig = 0;
  std::vector<std::string> time_sigs_top;
};

template <class V, RecordOf<PerfTempoMapProfileV1> R>
void fields(V& v, R& r) {
  v("tempo_present_ratio", r.tempo_present_ratio, kRequired);
  v("files_with_tempo", r.files_with_tempo, kRequired);
  v("tempo_changes_p50", r.tempo_changes_p50, kRequired);
  v("tempo_changes_p90", r.tempo_changes_p90, kRequired);
  v("bpm_mean", r.bpm_mean, kRequired);
  v("bpm_min", r.bpm_min, kRequired);
  v("bpm_max", r.bpm_max, kRequired);
  v("bpm_p50", r.bpm_p50, kRequired);
  v("bpm_p90", r.bpm_p90, kRequired);
  v("time_sig_present_ratio", r.time_sig_present_ratio, kRequired);
  v("files_with_time_sig", r.files_with_time_sig, kRequired);
  v("time_sigs_top", r.time_sigs_top, kDefaulted);
}

// Every field may be left out of a read; a missing one keeps the default sub-record.
struct MidiPerfProfileV1 {
  // Controller records; when absent from a read the list stays empty.
  std::vector<PerfCcProfileV1> cc;
  PerfPitchBendProfileV1 pitch_bend;
  // Channel and polyphonic aftertouch reuse one record type but are kept as two separate members.
  PerfAftertouchProfileV1 channel_aftertouch;
  PerfAftertouchProfileV1 poly_aftertouch;
  PerfProgramChangeProfileV1 program_change;
  PerfTempoMapProfileV1 tempo_map;
};

template <class V, RecordOf<MidiPerfProfileV1> R>
void fields(V& v, R& r) {
  v("cc", r.cc, kDefaulted);
  v("pitch_bend", r.pitch_bend, kDefaulted);
  v("channel_aftertouch", r.channel_aftertouch, kDefaulted);
  v("poly_aftertouch", r.poly_aftertouch, kDefaulted);
  v("program_change", r.program_change, kDefaulted);
  v("tempo_map", r.tempo_map, kDefaulted);
}

}  // namespace tv::midi_style
