/*
 * Assigns each track an instrument role and formats the console report. `classify_track_role`
 * gathers the track's stats, label, program, drum-channel use, distinct pitch count, chord ratio
 * and activity into `RoleFeatures`. It passes them to `score_roles`, and `choose_role` writes the
 * verdict into the record. The chosen lead track bypasses scoring and gets a fixed "lead" record.
 * `instrumentation_lines` turns the finished records into one summary line per file and one line
 * per track.
 */
#include "midi_style/analysis/track_roles.hpp"

#include "midi_style/analysis/console_lines.hpp"
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/analysis/role_rules.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>

namespace tv::midi_style {
namespace {

constexpr double kDefaultLeadScore = 96;
constexpr double kDefaultLeadConfidence = 0.85;

// Example: 0.8512 with 2 decimals gives "0.85".
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

int distinct_pitches(const std::vector<MidiAnalysisNote>& notes) {
  std::bitset<128> seen;
  // Masking keeps every pitch inside the 128-bit set.
  for (const MidiAnalysisNote& n : notes) seen.set(n.pitch & 127u);
  return static_cast<int>(seen.count());
}

// Share of the notes that start together with at least one other note, at most 1.
double chord_ratio(const std::vector<MidiAnalysisNote>& notes) {
  std::vector<std::uint64_t> starts;
  starts.reserve(notes.size());
  for (const MidiAnalysisNote& n : notes) starts.push_back(n.start_tick);
  if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());  // extraction sorts
  std::size_t in_chords = 0;
  for (std::size_t i = 0; i < starts.size();) {
    std::size_t j = i;
    while (j < starts.size() && starts[j] == starts[i]) ++j;
    // Only groups of two or more notes on the same tick count. Example: starts 0,0,0,4,8,8 give 5
    // of 6.
    if (j - i >= 2) in_chords += j - i;
    i = j;
  }
  return std::min(1.0, static_cast<double>(in_chords) / static_cast<double>(notes.size()));
}

MidiTrackRole lead_record(MidiTrackRole record, const ChosenLead& lead) {
  record.role = "lead";
  record.reasons = {"chosen lead track"};
  // Programs are shown 1-based.
  if (record.program) record.reasons.push_back("program " + std::to_string(*record.program + 1));
  record.score = lead.score.value_or(kDefaultLeadScore);
  // Missing values fall back to score 96 and confidence 0.85; confidence is clamped to 0..1.
  record.confidence = std::clamp(lead.confidence.value_or(kDefaultLeadConfidence), 0.0, 1.0);
  return record;
}

}  // namespace

std::optional<MidiTrackRole> classify_track_role(const MidiAnalysisTrack& track, std::uint16_t ppq,
                                                 std::size_t track_index, const std::optional<ChosenLead>& lead) {
  return classify_track_role(track, track_index, lead, note_sequence_stats(track, ppq));
}

std::optional<MidiTrackRole> classify_track_role(const MidiAnalysisTrack& track, std::size_t track_index,
                                                 const std::optional<ChosenLead>& lead,
                                                 const std::optional<MidiLeadStats>& stats) {
  // A track without stats gets no role record.
  if (!stats) return std::nullopt;
  std::string label = track_label_text(track);
  MidiTrackRole record;
  record.name = track_display_name(label, track_index);
  record.track_index = track_index;
  record.activity_ratio = track_activity_ratio(track.notes);
  record.program = track_program(track);
  // The lead is matched by track index and skips role scoring; stats are copied before
  // `lead_record` takes the record.
  if (lead && lead->track_index == track_index) {
    record.stats = *stats;
    return lead_record(std::move(record), *lead);
  }
  RoleFeatures f{.stats = *stats,
                 .label = label,
                 .program = record.program,
                 .drum_channel = track.channels.contains(9),
                 .distinct_pitches = distinct_pitches(track.notes),
                 .chord_ratio = track.notes.size() == 1 ? 0.0 : chord_ratio(track.notes),
                 .lead_offset = std::nullopt,
                 .activity = record.activity_ratio};
  // Positive when this track sits below the lead on average; left empty when the lead has no
  // stats.
  if (lead && lead->stats) f.lead_offset = lead->stats->avg_pitch - stats->avg_pitch;
  choose_role(f, score_roles(f), record);
  record.stats = *stats;
  return record;
}

std::vector<std::string> instrumentation_lines(const std::string& rel_path, const std::vector<MidiTrackRole>& roles) {
  const std::string tag = "[tv-midi-style][instrumentation] ";
  std::vector<std::string> names;
  for (const MidiTrackRole& r : roles) names.push_back(r.role);
  // Stable sorting by canonical role place keeps duplicates in input order.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return role_name_order(a, b); });
  std::string summary;
  for (const std::string& n : names) summary += (summary.empty() ? "" : "+") + n;
  // The summary joins names with "+", for instance "drums+bass+lead", and shows "none" when there
  // are no roles.
  std::vector<std::string> lines{tag + rel_path + " => " + (summary.empty() ? "none" : summary)};
  for (const MidiTrackRole& r : roles) {
    // Track numbers are 1-based. Confidence is shown to two decimals and score to one.
    std::string line = tag + rel_path + " :: track " + std::to_string(r.track_index + 1) + " '" + r.name +
                       "' => role=" + r.role + " conf=" + fixed(r.confidence, 2) + " score=" + fixed(r.score, 1);
    if (r.program) line += " program=" + std::to_string(*r.program + 1);
    if (!r.reasons.empty()) {
      line += " [";
      for (std::size_t i = 0; i < r.reasons.size(); ++i) line += (i ? ", " : "") + r.reasons[i];
      line += "]";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void log_instrumentation(const std::string& rel_path, const std::vector<MidiTrackRole>& roles) {
  write_console_lines(instrumentation_lines(rel_path, roles));
}

}  // namespace tv::midi_style
