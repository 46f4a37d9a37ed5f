#pragma once
// What the folder analysis gathers file by file before the profile is built: lead degree weights and interval
// patterns, accompaniment sums, role sets, arrangement measures and the lead's performance figures.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "midi_style/analysis/analysis_types.hpp"

namespace tv::midi_style {

// ---- performance of the lead tracks ----
struct PerfValueAccumulator {
  std::vector<double> events_per_bar;
  double value_sum = 0;
  std::array<double, 16> value_hist{};
  std::array<double, 16> pos_hist{};
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  std::uint8_t value_min = 127;
  std::uint8_t value_max = 0;
};

struct PerfBendAccumulator {
  std::vector<double> events_per_bar;
  double bend_sum = 0;
  double abs_sum = 0;
  std::array<double, 16> bend_hist{};
  std::array<double, 16> pos_hist{};
  std::array<double, 16> abs_hist{};
  std::uint32_t files_present = 0;
  std::uint32_t events_total = 0;
  std::int16_t bend_min = 32767;
  std::int16_t bend_max = -32768;
};

struct PerfFolderAccumulator {
  std::map<std::uint8_t, PerfValueAccumulator> cc;
  PerfBendAccumulator pitch_bend;
  PerfValueAccumulator channel_aftertouch;
  PerfValueAccumulator poly_aftertouch;
  std::map<std::uint8_t, std::uint32_t> program_counts;
  std::uint32_t program_files = 0;
  std::uint32_t program_events = 0;
  std::vector<double> tempo_event_counts;
  std::vector<double> file_bpm_medians;
  double bpm_sum = 0;
  double bpm_min = std::numeric_limits<double>::infinity();
  double bpm_max = -std::numeric_limits<double>::infinity();
  std::uint32_t files_with_tempo = 0;
  std::uint32_t files_with_time_sig = 0;
  std::map<std::string, std::uint32_t> time_sig_counts;
};

using PatternCounts = std::unordered_map<std::string, std::uint32_t>;
// The same keyed by a pattern's packed steps (5 bits each, the first step highest): one map holds one length n.
using PatternCodeCounts = std::unordered_map<std::uint64_t, std::uint32_t>;

// The statistics of the chosen leads, folded in file by file: sums for the means (added in file order, as a mean
// over a list would add them), the two lists whose quantiles the profile takes, and the mode counts.
struct LeadAccumulator {
  std::uint64_t leads = 0;
  double phrase_notes = 0, phrase_len = 0, phrase_gap = 0, scale = 0, triad = 0, phrase_end = 0, step = 0, leap = 0,
         contrary = 0, motif3 = 0, motif4 = 0, variation = 0, shorts = 0, longs = 0, density_sum = 0;
  std::vector<double> note_beats, density;
  std::array<double, 4> quartet_sums{};
  std::array<double, 16> onset_sums{}, dur_sums{};
  std::uint64_t phrases = 0, minor = 0, major = 0;

  void add(const MidiLeadStats& s);
};

struct StyleFolderAccumulator {
  PerfFolderAccumulator perf;
  PatternCodeCounts ngram3_counts, ngram4_counts;
  PatternCodeCounts ngram3_files, ngram4_files;
  std::array<double, 12> degree_weight_sums{};
  double degree_weight_total = 0;
  std::array<double, 16> drum_onset_sums{};
  double drum_density_sum = 0;
  std::uint64_t drum_files = 0;
  double bass_density_sum = 0, bass_pitch_sum = 0;
  std::uint64_t bass_files = 0;
  double chords_density_sum = 0, chords_monophony_sum = 0;
  std::uint64_t chords_files = 0;
};

// ---- role sets ----
struct InstrumentRoleSums {
  std::uint64_t files = 0;
  std::uint64_t tracks = 0;
  double avg_pitch_sum = 0, pitch_min_sum = 0, pitch_max_sum = 0, range_sum = 0;
  double density_sum = 0, monophony_sum = 0, note_beats_sum = 0, activity_sum = 0;
};

struct RoleSetAccumulator {
  std::map<std::string, std::uint64_t> role_files;
  std::map<std::string, std::uint64_t> role_tracks;
  std::map<std::string, std::uint32_t> role_sets;
  std::map<std::string, std::map<std::uint8_t, std::uint32_t>> role_programs;
  std::map<std::string, InstrumentRoleSums> role_sums;
  std::uint64_t files = 0;
};

// ---- arrangement ----
struct RoleFileMeasures {
  std::optional<double> cc7_mean;
  std::optional<double> cc11_mean;
  std::optional<double> pan_mean;
  std::string role;
  std::string importance_class;
  std::uint64_t track_count = 0;
  double role_confidence = 0;
  double velocity_avg = 0;
  double velocity_median = 0;
  double velocity_max = 0;
  double activity = 0;
  double density_notes_per_bar = 0;
  double note_beats = 0;
  double long_short_ratio = 0;
  double polyphony = 0;
  double importance = 0;
  double importance_share = 0;
};

struct ValueSeries {
  std::vector<double> values;
  std::uint64_t files = 0;
  void add(double v) {
    values.push_back(v);
    ++files;
  }
};

struct VelocitySeries {
  std::vector<double> avg_values, median_values, max_values;
  std::uint64_t files = 0;
};

struct RankCounts {
  std::uint64_t principal = 0, support = 0, texture = 0;
};

struct ArrangementVariantAccumulator {
  std::map<std::string, std::uint32_t> featured_counts, supporting_counts, texture_counts, doubled_counts;
  std::uint32_t count = 0;
};

struct ArrangementAccumulator {
  std::map<std::string, ValueSeries> role_confidence_values;
  std::map<std::string, VelocitySeries> velocity_values;
  std::map<std::string, ValueSeries> cc7_values, cc11_values, pan_values, activity_values, density_values,
      note_duration_values, long_short_ratio_values, polyphony_values, importance_values;
  std::map<std::string, RankCounts> rank_counts;
  std::map<std::string, std::uint64_t> role_files, doubled_files, featured_files, texture_files;
  std::map<std::string, ArrangementVariantAccumulator> variants;
  std::uint64_t files = 0;
  std::uint64_t tracks = 0;
};

}  // namespace tv::midi_style
