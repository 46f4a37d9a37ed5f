#pragma once
// The stages of learning a folder's style: per-file lead choice and measures, and the builders that turn the
// folder's accumulators into one profile.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "midi_style/analysis/analysis_types.hpp"
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/profile/profile_accumulators.hpp"
#include "midi_style/records/folder_analysis_answer.hpp"
#include "midi_style/records/style_records.hpp"

namespace tv::midi_style {

// The 12 role names, lead first: the order in which the profile builders visit the roles.
inline constexpr std::array<std::string_view, 12> kRoleTable = {"lead",  "drums",          "bass",        "chords_comp",
                                                                "pad",   "piano_keys",     "guitar",      "strings",
                                                                "brass", "synth_arpeggio", "choir_voice", "other"};

// ---- lead choice ----
struct LeadChoice {
  std::vector<MidiLeadCandidate> candidates;  // sorted, best first
  std::optional<std::size_t> chosen;          // index into candidates
  bool needs_manual_validation = false;
};
LeadChoice choose_lead(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq, const std::string& rel_path,
                       const LeadOverrides& overrides, const TrackStats& stats);
bool needs_manual_validation(const std::vector<MidiLeadCandidate>& sorted);

// ---- interval patterns ----
// n from 1 to 12; any other n finds nothing.
PatternCounts count_interval_ngrams(const std::vector<MidiAnalysisNote>& notes, std::size_t n);
// The same counts by packed code, in code order.
std::vector<std::pair<std::uint64_t, std::uint32_t>> count_interval_codes(const std::vector<MidiAnalysisNote>& notes,
                                                                          std::size_t n);
std::vector<IntervalNGramItem> top_interval_ngrams(const PatternCounts& counts, const PatternCounts& files,
                                                   std::uint8_t n, std::size_t keep);
std::vector<IntervalNGramItem> top_interval_ngrams(const PatternCodeCounts& counts, const PatternCodeCounts& files,
                                                   std::uint8_t n, std::size_t keep);

// ---- role sets and instrumentation ----
std::string role_set_key(const std::vector<MidiTrackRole>& entries);
void count_role_sets(RoleSetAccumulator& acc, const std::vector<MidiTrackRole>& entries);
double role_set_count_confidence(std::uint64_t count);
MidiInstrumentationProfileV1 build_instrumentation_profile(const RoleSetAccumulator& acc);

// ---- arrangement ----
double role_importance_score(std::string_view role, const RoleFileMeasures& m);
std::vector<RoleFileMeasures> measure_file_roles(const std::vector<MidiTrackRole>& entries,
                                                 const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
void accumulate_file_arrangement(ArrangementAccumulator& acc, const std::vector<MidiTrackRole>& entries,
                                 const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq);
// The same with the file's role measures made once, as the folder analysis also logs them.
void accumulate_file_arrangement(ArrangementAccumulator& acc, const std::vector<MidiTrackRole>& entries,
                                 const std::vector<RoleFileMeasures>& measures);
double spread_consistency(const std::vector<double>& values, double scale);
double series_count_term(std::uint64_t n);
double folder_count_term(std::uint64_t n);
double variant_count_term(std::uint64_t n);
std::vector<std::string> majority_roles(const std::map<std::string, std::uint32_t>& counts, std::uint32_t total,
                                        const std::vector<std::string>& fallback);
MidiArrangementMixProfileV1 build_arrangement_mix(const ArrangementAccumulator& acc);

// ---- performance ----
void measure_file_performance(PerfFolderAccumulator& acc, const MidiAnalysisTrack& lead, std::uint16_t ppq,
                              const std::vector<TempoEntry>& tempos,
                              const std::vector<TimeSignatureEntry>& time_signatures);
std::array<double, 16> hist16_normalize(const std::vector<MidiAnalysisNote>& notes, std::uint16_t ppq);
double hist16_quantile(const std::array<double, 16>& hist, double q, double scale);
MidiPerfProfileV1 build_performance_profile(const PerfFolderAccumulator& acc, std::uint64_t used_lead_tracks);

// ---- hints ----
// The means over the lead files that the hints use, and the summed lead histograms.
struct LeadMeans {
  double gap = 0, phrase_notes = 0, short_ratio = 0, long_ratio = 0, triad = 0, scale = 0, phrase_end = 0;
  double leap = 0, motif3 = 0, motif4 = 0, variation = 0, density = 0;
  bool any_lead = false;
  std::array<double, 16> onset_sums{}, dur_sums{};
  std::uint64_t hist_count = 0;
};
GenerationHintsV1 build_generation_hints(const LeadMeans& means, const StyleFolderAccumulator& acc);
AccompanimentHintsV1 build_accompaniment_hints(const StyleFolderAccumulator& acc);

// ---- profile ----
std::uint64_t siphash13(std::string_view message, std::uint64_t k0 = 0, std::uint64_t k1 = 0);
std::string folder_label(std::string_view folder_path);
std::string profile_id_for(std::string_view folder_path, const std::string& created_at_utc);
MidiStyleProfileV1 build_style_profile(const std::string& folder_path, std::uint64_t analyzed_files,
                                       const LeadAccumulator& leads, std::uint16_t ppq,
                                       const StyleFolderAccumulator& folder, const RoleSetAccumulator& role_sets,
                                       const ArrangementAccumulator& arrangement, const std::string& created_at_utc);

// ---- console lines ----
const char* confidence_word(double c);
std::vector<std::string> file_arrangement_lines(const std::string& rel_path,
                                                const std::vector<RoleFileMeasures>& records);
std::vector<std::string> learned_style_lines(const MidiStyleProfileV1& profile);

}  // namespace tv::midi_style

namespace tv::midi_style {

// What the folder analysis takes from the world, replaceable in tests.
struct FolderAnalysisSeams {
  std::function<std::int64_t()> now_seconds;                                       // UNIX seconds
  std::function<Result<std::vector<std::uint8_t>>(const std::string&)> read_file;  // whole file
  std::function<void(const std::vector<std::string>&)> print_lines;                // console lines, in one go
};
FolderAnalysisSeams default_folder_analysis_seams();

Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides,
                                               const FolderAnalysisSeams& seams);

// The same analysis with each file's report handed to `sink` as soon as the file is done, in path order, and then
// dropped: the answer's `files` stays empty, so memory does not grow with the number of files.
using ReportSink = std::function<void(const MidiFileLeadReport&)>;
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides,
                                               const FolderAnalysisSeams& seams, const ReportSink& sink);

}  // namespace tv::midi_style
