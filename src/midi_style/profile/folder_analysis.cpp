// The folder analysis: every MIDI file under the folder, in path order, is read, parsed, given its lead and roles,
// measured into the folder's accumulators and reported; then the profile is built and summarised.
#include "midi_style/profile/folder_analysis.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>

#include "midi_style/analysis/console_lines.hpp"
#include "midi_style/analysis/folder_scan.hpp"
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/analysis/track_extract.hpp"
#include "midi_style/analysis/track_picks.hpp"
#include "midi_style/analysis/track_roles.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// What outlives a file: counts and accumulators, never the file's notes or its report.
struct FolderState {
  // scanned_files grows for every path tried, including read and parse failures, while
  // analyzed_files grows only for files that reach analyze_file, whether or not a lead was chosen.
  std::uint64_t scanned_files = 0;
  std::uint64_t analyzed_files = 0;
  std::uint64_t needs_manual_validation = 0;
  // Each analyzed file overwrites this with its own ppq (0 stored as 1), so the profile gets the
  // last analyzed file's resolution, or 480 when no file was analyzed.
  std::uint16_t last_ppq = 480;
  LeadAccumulator leads;
  StyleFolderAccumulator folder;
  RoleSetAccumulator role_sets;
  ArrangementAccumulator arrangement;
};

// count_interval_codes yields each distinct code once with its total, so counts collects every
// occurrence while files gains one per lead containing the pattern, the file count that candidate
// ranking requires to be at least 2.
void add_patterns(PatternCodeCounts& counts, PatternCodeCounts& files, std::size_t n, const MidiAnalysisTrack& lead) {
  for (const auto& [code, count] : count_interval_codes(lead.notes, n)) {
    counts[code] += count;
    files[code] += 1;
  }
}

// An out-of-range lead index makes the file add nothing, and a negative inferred key is taken as
// pitch class 0.
void measure_lead(StyleFolderAccumulator& acc, const MidiAnalysisFile& file, const MidiLeadCandidate& lead) {
  if (lead.track_index >= file.tracks.size()) return;
  const MidiAnalysisTrack& track = file.tracks[lead.track_index];
  int key = std::max(lead.stats.inferred_key_pc, 0) % 12;
  for (const MidiAnalysisNote& n : track.notes) {
    double weight = n.dur_ticks == 0 ? 1.0 : double(n.dur_ticks);
    // Degree is the pitch class relative to the key, weighted by duration in ticks (zero-length
    // notes weigh 1): pitch 62 (class 2) in key 7 gives (2 - 7 + 12) % 12 = 7.
    acc.degree_weight_sums[std::size_t((n.pitch % 12 - key + 12) % 12)] += weight;
    acc.degree_weight_total += weight;
  }
  add_patterns(acc.ngram3_counts, acc.ngram3_files, 3, track);
  add_patterns(acc.ngram4_counts, acc.ngram4_files, 4, track);
  measure_file_performance(acc.perf, track, file.ppq, file.tempos, file.time_signatures);
}

// Drum notes are the channel-9 notes of every track merged; a file with fewer than 8 adds nothing
// and does not count in drum_files, so the averages divide only by files that did.
void measure_drums(StyleFolderAccumulator& acc, const MidiAnalysisFile& file) {
  std::vector<MidiAnalysisNote> drums;
  for (const MidiAnalysisTrack& t : file.tracks) {
    for (const MidiAnalysisNote& n : t.notes) {
      if (n.channel == 9) drums.push_back(n);
    }
  }
  if (drums.size() < 8) return;
  auto before = [](const MidiAnalysisNote& a, const MidiAnalysisNote& b) { return note_start_order(a, b); };
  // Merging tracks breaks start order, so notes are put back into note_start_order before the
  // histogram, sorting only when needed; the stable sort keeps the track order of equal notes.
  if (!std::is_sorted(drums.begin(), drums.end(), before)) std::stable_sort(drums.begin(), drums.end(), before);
  auto onsets = hist16_normalize(drums, file.ppq);
  for (std::size_t i = 0; i < 16; ++i) acc.drum_onset_sums[i] += onsets[i];
  std::uint64_t max_end = 0;
  for (const MidiAnalysisNote& n : drums) max_end = std::max(max_end, note_end(n));
  // A bar is taken as four beats of ppq ticks, ppq below 2 counting as 1: with ppq 480 a bar is
  // 1920 ticks, a last end of 3841 rounds up to 3 bars, and 24 drum notes give a density of 8 per
  // bar.
  std::uint64_t bar = 4 * std::uint64_t(file.ppq < 2 ? 1 : file.ppq);
  std::uint64_t bars = std::max<std::uint64_t>(max_end / bar + (max_end % bar != 0 ? 1 : 0), 1);
  acc.drum_density_sum += double(drums.size()) / double(bars);
  ++acc.drum_files;
}

// Bass and chords are counted separately and only when a track is picked and has stats, so each
// mean divides by its own file count.
void measure_accompaniment(StyleFolderAccumulator& acc, const MidiAnalysisFile& file, const TrackStats& stats) {
  if (auto bass = pick_bass_track(file.tracks, stats)) {
    if (const auto& s = stats[*bass]) {
      acc.bass_density_sum += s->density_notes_per_bar;
      acc.bass_pitch_sum += s->avg_pitch;
      ++acc.bass_files;
    }
  }
  if (auto chords = pick_chords_track(file.tracks, stats)) {
    if (const auto& s = stats[*chords]) {
      acc.chords_density_sum += s->density_notes_per_bar;
      acc.chords_monophony_sum += s->monophony_ratio;
      ++acc.chords_files;
    }
  }
}

// Tracks for which classify_track_role gives no role are left out, so the result can be shorter
// than the track list and its order follows track index.
std::vector<MidiTrackRole> classify_roles(const MidiAnalysisFile& file, const MidiLeadCandidate* lead,
                                          const TrackStats& stats) {
  std::optional<ChosenLead> chosen;
  if (lead) chosen = ChosenLead{lead->track_index, lead->stats, lead->confidence, lead->score};
  std::vector<MidiTrackRole> roles;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    if (auto role = classify_track_role(file.tracks[i], i, chosen, stats[i])) roles.push_back(std::move(*role));
  }
  return roles;
}

// The track stats are computed once and shared by lead choice, role classification and the
// accompaniment measures; the console lines are printed before the folder accumulators are
// updated.
MidiFileLeadReport analyze_file(FolderState& state, const MidiAnalysisFile& file, const std::string& rel_path,
                                const LeadOverrides& overrides, const FolderAnalysisSeams& seams) {
  state.last_ppq = file.ppq == 0 ? 1 : file.ppq;
  TrackStats stats = all_track_stats(file.tracks, file.ppq);
  LeadChoice choice = choose_lead(file.tracks, file.ppq, rel_path, overrides, stats);
  // The pointer targets choice.candidates and stays valid only while choice lives, which is the
  // whole of this call.
  const MidiLeadCandidate* lead = choice.chosen ? &choice.candidates[*choice.chosen] : nullptr;
  ++state.analyzed_files;
  std::vector<MidiTrackRole> roles = classify_roles(file, lead, stats);
  count_role_sets(state.role_sets, roles);
  // A file's console lines go out together: its instrumentation, then its arrangement.
  std::vector<std::string> lines = instrumentation_lines(rel_path, roles);
  std::vector<RoleFileMeasures> measures = measure_file_roles(roles, file.tracks, file.ppq);
  accumulate_file_arrangement(state.arrangement, roles, measures);
  std::vector<std::string> arrangement = file_arrangement_lines(rel_path, measures);
  lines.insert(lines.end(), std::make_move_iterator(arrangement.begin()), std::make_move_iterator(arrangement.end()));
  seams.print_lines(lines);
  if (lead) measure_lead(state.folder, file, *lead);
  measure_drums(state.folder, file);
  measure_accompaniment(state.folder, file, stats);
  MidiFileLeadReport report;
  report.rel_path = rel_path;
  report.ok = true;
  report.track_count = file.tracks.size();
  report.needs_manual_validation = choice.needs_manual_validation;
  if (lead) {
    report.chosen_track_index = lead->track_index;
    report.chosen_score = lead->score;
    report.chosen_confidence = lead->confidence;
    report.chosen_stats = lead->stats;
    // Only files with a chosen lead feed the lead accumulator, so lead means describe those files
    // alone.
    state.leads.add(lead->stats);
  }
  if (report.needs_manual_validation) ++state.needs_manual_validation;
  // The report keeps at most the first five candidates in the order choose_lead returned them.
  std::size_t kept = std::min<std::size_t>(choice.candidates.size(), 5);
  report.candidates.assign(choice.candidates.begin(), choice.candidates.begin() + std::ptrdiff_t(kept));
  return report;
}

// Only the path and error are set; every other field keeps its default, and the file is not
// counted as analyzed.
MidiFileLeadReport failed_report(const std::string& rel_path, std::string error) {
  MidiFileLeadReport report;
  report.rel_path = rel_path;
  report.parse_error = std::move(error);
  return report;
}

}  // namespace

// The members follow the seam order used below: clock in whole seconds since the epoch, the file
// reader, then the console writer.
FolderAnalysisSeams default_folder_analysis_seams() {
  return {
      [] {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::int64_t(std::chrono::duration_cast<std::chrono::seconds>(now).count());
      },
      read_regular_file,
      write_console_lines,
  };
}

// The error_code form makes a filesystem error read as a missing folder instead of throwing. Each
// file's report reaches sink as soon as that file is done; the profile is built from the
// accumulators only after the last file, then its summary is printed.
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides,
                                               const FolderAnalysisSeams& seams, const ReportSink& sink) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(folder_path), ec)) {
    return fail("Folder not found: " + folder_path);
  }
  std::vector<std::string> paths = scan_midi_files(folder_path);
  FolderState state;
  for (const std::string& path : paths) {
    std::string rel_path = midi_rel_path(folder_path, path);
    ++state.scanned_files;
    auto bytes = seams.read_file(path);
    if (!bytes) {
      sink(failed_report(rel_path, "read error: " + bytes.error()));
      continue;
    }
    auto file = extract_midi_tracks(*bytes);
    if (!file) {
      sink(failed_report(rel_path, file.error()));
      continue;
    }
    sink(analyze_file(state, *file, rel_path, overrides, seams));
  }
  MidiFolderAnalysis answer;
  answer.profile = build_style_profile(folder_path, state.analyzed_files, state.leads, state.last_ppq, state.folder,
                                       state.role_sets, state.arrangement, utc_seconds_string(seams.now_seconds()));
  seams.print_lines(learned_style_lines(answer.profile));
  answer.folder_path = folder_path;
  answer.scanned_files = state.scanned_files;
  answer.midi_files = paths.size();
  answer.analyzed_files = state.analyzed_files;
  answer.needs_manual_validation_count = state.needs_manual_validation;
  return answer;
}

// Each report is copied into a vector, and the vector becomes the answer's files only when the
// analysis succeeded.
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides,
                                               const FolderAnalysisSeams& seams) {
  std::vector<MidiFileLeadReport> reports;
  auto answer =
      analyze_midi_folder(folder_path, overrides, seams, [&](const MidiFileLeadReport& r) { reports.push_back(r); });
  if (answer) answer->files = std::move(reports);
  return answer;
}

// Uses the wall clock, disk reads and console output.
Result<MidiFolderAnalysis> analyze_midi_folder(const std::string& folder_path, const LeadOverrides& overrides) {
  return analyze_midi_folder(folder_path, overrides, default_folder_analysis_seams());
}

}  // namespace tv::midi_style
