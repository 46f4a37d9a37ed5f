/*
 * Scores how likely a track is the lead. lead_rules adds signed points from separate rule groups
 * (label and channel, note statistics, rests, performance events, harmony and range) into one
 * Score, with a text reason for most additions. candidate_of pairs the total with the track's
 * statistics and a confidence, and the collect functions apply it to each track that has
 * statistics. The score has no fixed range; only lead_confidence maps it to 0..1.
 */
#include "midi_style/analysis/lead_score.hpp"

#include "midi_style/analysis/keyword_rules.hpp"
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tv::midi_style {
namespace {

constexpr std::uint8_t kDrumChannel = 9;

struct ProgramBias {
  std::uint8_t first;
  std::uint8_t last;
  int bias;
};
// Inclusive 0-based program ranges; lead_program_bias takes the first range that holds the
// program, and programs outside every range get 0.
constexpr ProgramBias kProgramBiases[] = {
    {32, 39, -18}, {40, 55, 6}, {56, 63, 8}, {64, 71, 12}, {72, 79, 4}, {88, 95, -10}, {96, 103, -6},
};

struct KeywordRule {
  std::initializer_list<std::string_view> keywords;
  const char* reason;
  double amount;
};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Running total; an add without a reason changes the total but leaves no trace among the reasons.
class Score {
 public:
  void add(double amount, const char* reason = nullptr) {
    total += amount;
    if (reason) reasons.emplace_back(reason);
  }
  void add(double amount, std::string reason) {
    total += amount;
    reasons.push_back(std::move(reason));
  }
  double total = 0;
  std::vector<std::string> reasons;
};

void score_label(const MidiAnalysisTrack& track, const std::string& label, Score& s) {
  const KeywordRule rules[] = {
      {{"drum", "kick", "snare", "perc"}, "drum/perc name", -60},
      {{"bass"}, "bass name", -35},
      {{"chord", "pad", "comp", "rhythm"}, "accompaniment name", -28},
      {{"lead", "solo", "melody", "melodie"}, "lead/solo/melody name", 35},
      {{"sax", "trumpet", "flute", "voice", "vocal"}, "melodic instrument hint", 15},
  };
  // The drum channel and each matching keyword rule count independently, so a label such as "lead
  // bass" gets both +35 and -35.
  if (track.channels.contains(kDrumChannel)) s.add(-80, "drum channel");
  for (const KeywordRule& r : rules) {
    if (label_has_any(label, r.keywords)) s.add(r.amount, r.reason);
  }
}

void score_notes(const MidiLeadStats& st, Score& s) {
  // The bands are exclusive: 8 to 19 notes get -12, more than 6000 get -20, and only 20 to 6000
  // get +12.
  if (st.note_count < 8)
    s.add(-40, "too few notes");
  else if (st.note_count < 20)
    s.add(-12, "few notes");
  else if (st.note_count > 6000)
    s.add(-20, "very dense track");
  else
    s.add(12);
  // Linear in the ratio: 0.5 adds nothing, 1.0 adds 35 and 0.0 takes away 35.
  s.add((st.monophony_ratio - 0.5) * 70, "monophony " + fixed(st.monophony_ratio, 2));
  if (st.monophony_ratio >= 0.92) s.add(6, "very monophonic");
  // An average pitch from 86 to 96 falls through every branch and adds nothing.
  if (st.avg_pitch < 45)
    s.add(-28, "low register");
  else if (st.avg_pitch < 55)
    s.add(-12, "mid-low register");
  else if (st.avg_pitch < 86)
    s.add(12, "melody register");
  else if (st.avg_pitch > 96)
    s.add(-5, "very high register");
  if (st.pitch_max < 52) s.add(-16, "top note too low");
  double density = st.density_notes_per_bar;
  // Densities in (12, 18] and [0.6, 2) get no points.
  if (density > 18)
    s.add(-22, "very high density");
  else if (density >= 2 && density <= 12)
    s.add(12, "lead-like density");
  else if (density < 0.6)
    s.add(-8, "too sparse");
  if (st.avg_note_beats < 0.08)
    s.add(-12, "ultra short notes");
  else if (st.avg_note_beats < 0.18)
    s.add(-4, "very short notes");
  else if (st.avg_note_beats <= 1.6)
    s.add(5, "usable lead note length");
  // Continuous terms with no reason: long_ratio times 12, up to 8 for a short_ratio near 0.45, 0.3
  // per phrase capped at 9, and 4 per beat of average phrase gap capped at 8.
  s.add(st.long_ratio * 12 + std::max(0.0, 1 - std::abs(st.short_ratio - 0.45)) * 8 +
        static_cast<double>(std::min<std::size_t>(st.phrase_count, 30)) * 0.3 +
        std::min(st.avg_phrase_gap_beats, 2.0) * 4);
  if (st.avg_phrase_notes >= 2 && st.avg_phrase_notes <= 18) s.add(4, "phrase size ok");
}

void score_rests(const std::vector<MidiAnalysisNote>& notes, Score& s) {
  double ratio = rest_ratio(notes);
  if (ratio < 0.01)
    s.add(-6, "almost no rests");
  else if (ratio > 0.7)
    s.add(-18, "very sparse");
  else
    s.add(std::max(0.0, 1 - std::abs(ratio - 0.18) / 0.22) * 10, "rest ratio " + fixed(ratio, 2));
}

void score_performance(const MidiAnalysisTrack& track, Score& s) {
  double velocity_sum = 0;
  for (const MidiAnalysisNote& n : track.notes) velocity_sum += n.velocity;
  double velocity = velocity_sum / static_cast<double>(track.notes.size());
  // An average velocity of 0, or from 40 to 69, adds nothing.
  if (velocity > 0 && velocity < 28)
    s.add(-8, "very low velocity");
  else if (velocity >= 28 && velocity < 40)
    s.add(-3, "low velocity");
  else if (velocity >= 70)
    s.add(2);
  if (!track.pitch_bends.empty()) s.add(6, "pitch bend present");
  if (!track.channel_pressure.empty() || !track.key_pressure.empty()) s.add(4, "aftertouch present");
  std::optional<std::uint8_t> program = track_program(track);
  if (program && lead_program_bias(*program) != 0) {
    int bias = lead_program_bias(*program);
    char text[48];
    // The reason shows the program counted from 1: program 65 falls in 64..71 and reads "program
    // 66 bias +12".
    std::snprintf(text, sizeof text, "program %d bias %+d", *program + 1, bias);
    s.add(bias, std::string(text));
  }
}

void score_harmony_and_range(const MidiLeadStats& st, Score& s) {
  s.add(st.strong_beat_triad_ratio * 10 + st.phrase_end_tonic_or_triad_ratio * 8);
  int range = st.pitch_max - st.pitch_min;
  if (range >= 7 && range <= 36)
    s.add(6);
  else if (range > 54)
    s.add(-8, "very wide range");
}

}  // namespace

// A score of -52 maps to 0 and 76 to 1; a score of 12 gives 64 / 128 = 0.5.
double lead_confidence(double score) { return std::clamp((52 + score) / 128, 0.0, 1.0); }

int lead_program_bias(std::uint8_t program) {
  for (const ProgramBias& b : kProgramBiases) {
    if (program >= b.first && program <= b.last) return b.bias;
  }
  return 0;
}

double rest_ratio(const std::vector<MidiAnalysisNote>& notes) {
  if (notes.empty()) return 0;
  // Left empty when the notes are already in start order, so the copy and sort are paid only for
  // unordered input.
  std::vector<MidiAnalysisNote> copy;  // only for notes out of start order
  auto before = [](const MidiAnalysisNote& a, const MidiAnalysisNote& b) { return note_start_order(a, b); };
  if (!std::is_sorted(notes.begin(), notes.end(), before)) {
    copy = notes;
    std::stable_sort(copy.begin(), copy.end(), before);
  }
  const std::vector<MidiAnalysisNote>& sorted = copy.empty() ? notes : copy;
  // reach is the latest end so far, so a gap counts only past every earlier note and overlapping
  // notes make no rest: notes 0–100 and 50–80, then one at 120, give a rest of 20.
  std::uint64_t reach = note_end(sorted.front());
  std::uint64_t largest = reach;
  std::uint64_t rest = 0;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    std::uint64_t start = sorted[i].start_tick;
    std::uint64_t gap = start > reach ? start - reach : 0;
    rest = rest + gap < rest ? UINT64_MAX : rest + gap;
    reach = std::max(reach, note_end(sorted[i]));
    largest = std::max(largest, note_end(sorted[i]));
  }
  return static_cast<double>(rest) / static_cast<double>(std::max<std::uint64_t>(largest, 1));
}

LeadScore lead_rules(const MidiAnalysisTrack& track, const MidiLeadStats& stats) {
  Score s;
  score_label(track, track_label_text(track), s);
  score_notes(stats, s);
  // Rests and performance need at least one note; score_performance divides by the note count.
  if (!track.notes.empty()) {
    score_rests(track.notes, s);
    score_performance(track, s);
  }
  score_harmony_and_range(stats, s);
  return {s.total, std::move(s.reasons)};
}

namespace {

MidiLeadCandidate candidate_of(const MidiAnalysisTrack& track, MidiLeadStats stats, std::size_t track_index) {
  LeadScore s = lead_rules(track, stats);
  return MidiLeadCandidate{
      .track_index = track_index,
      .score = s.score,
      .confidence = lead_confidence(s.score),
      .note_count = stats.note_count,
      .monophony_ratio = stats.monophony_ratio,
      .avg_pitch = stats.avg_pitch,
      .avg_dur_beats = stats.avg_note_beats,
      .density_notes_per_bar = stats.density_notes_per_bar,
      .name = track_display_name(track_label_text(track), track_index),
      .reasons = std::move(s.reasons),
      .stats = std::move(stats),
  };
}

}  // namespace

std::optional<MidiLeadCandidate> score_lead_candidate(const MidiAnalysisTrack& track, std::uint16_t ppq,
                                                      std::size_t track_index) {
  std::optional<MidiLeadStats> stats = note_sequence_stats(track, ppq);
  if (!stats) return std::nullopt;
  return candidate_of(track, std::move(*stats), track_index);
}

std::vector<MidiLeadCandidate> collect_lead_candidates(const std::vector<MidiAnalysisTrack>& tracks,
                                                       std::uint16_t ppq) {
  return collect_lead_candidates(tracks, all_track_stats(tracks, ppq));
}

std::vector<MidiLeadCandidate> collect_lead_candidates(const std::vector<MidiAnalysisTrack>& tracks,
                                                       const TrackStats& stats) {
  std::vector<MidiLeadCandidate> out;
  // Stops at the shorter vector, so the stats must be indexed like the tracks. A track without
  // statistics gets no candidate, which leaves a gap in track_index.
  for (std::size_t i = 0; i < tracks.size() && i < stats.size(); ++i) {
    if (stats[i]) out.push_back(candidate_of(tracks[i], *stats[i], i));
  }
  return out;
}

std::optional<MidiLeadCandidate> fallback_lead_by_name(const MidiAnalysisTrack&, std::uint16_t, std::size_t) {
  return std::nullopt;
}

}  // namespace tv::midi_style
