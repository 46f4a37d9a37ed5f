/*
 * Picks a bass track and a chords track from per-track statistics and label text. Both picks go
 * through `pick_best`. It skips tracks with too few notes, tracks using channel 9, tracks labelled
 * as drums or percussion, and tracks without stats. It then keeps the highest score from the given
 * scoring function. The overloads that take ppq compute every track's stats first and then
 * delegate.
 */
#include "midi_style/analysis/track_picks.hpp"

#include "midi_style/analysis/keyword_rules.hpp"
#include "midi_style/analysis/note_stats.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <algorithm>

namespace tv::midi_style {
namespace {

constexpr std::uint8_t kDrumChannel = 9;
constexpr std::size_t kMinBassNotes = 10;
constexpr std::size_t kMinChordsNotes = 16;

using PickScore = double (*)(const MidiLeadStats&, const std::string&);

std::optional<std::size_t> pick_best(const std::vector<MidiAnalysisTrack>& tracks, const TrackStats& all,
                                     std::size_t min_notes, PickScore score) {
  std::optional<std::size_t> best;
  double best_score = 0;
  // The loop stops at the shorter of the track list and the stats list.
  for (std::size_t i = 0; i < tracks.size() && i < all.size(); ++i) {
    const MidiAnalysisTrack& t = tracks[i];
    if (t.notes.size() < min_notes || t.channels.contains(kDrumChannel)) continue;
    std::string label = track_label_text(t);
    if (label_has_any(label, {"drum", "perc"})) continue;
    const std::optional<MidiLeadStats>& stats = all[i];
    if (!stats) continue;
    double s = score(*stats, label);
    // The first eligible track is taken even with a negative score. Later tracks must score
    // strictly higher, so a tie keeps the lower index.
    if (!best || s > best_score) {
      best = i;
      best_score = s;
    }
  }
  return best;
}

}  // namespace

// Example: avg pitch 40, a "bass" label, monophony 0.95, density 4 and pitch max 55 give 32 + 55 +
// 24 + 8 + 8 + 4 = 131.
double bass_pick_score(const MidiLeadStats& st, const std::string& label) {
  double s = std::max(0.0, 60 - st.avg_pitch) * 1.6;
  if (label_has_any(label, {"bass"})) s += 55;
  s += std::clamp((st.monophony_ratio - 0.75) * 120, -40.0, 40.0);
  if (st.avg_pitch < 65) s += 8;
  if (st.density_notes_per_bar >= 0.5 && st.density_notes_per_bar <= 10) s += 8;
  if (st.pitch_max < 79) s += 4;
  return s;
}

double chords_pick_score(const MidiLeadStats& st, const std::string& label) {
  double s = 0;
  if (label_has_any(label, {"chord", "pad", "comp", "rhythm", "piano", "guitar", "keys"})) s += 25;
  // Lower monophony raises the score. Example: a ratio of 0.2 gives 63, clamped to 60.
  s += std::clamp((0.65 - st.monophony_ratio) * 140, -30.0, 60.0);
  // Example: 8 notes per bar gives 36, capped at 25.
  s += std::clamp((st.density_notes_per_bar - 2) * 6, -10.0, 25.0);
  if (st.pitch_max - st.pitch_min >= 12) s += 6;
  return s;
}

std::optional<std::size_t> pick_bass_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  return pick_bass_track(tracks, all_track_stats(tracks, ppq));
}

std::optional<std::size_t> pick_bass_track(const std::vector<MidiAnalysisTrack>& tracks, const TrackStats& stats) {
  return pick_best(tracks, stats, kMinBassNotes, bass_pick_score);
}

std::optional<std::size_t> pick_chords_track(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  return pick_chords_track(tracks, all_track_stats(tracks, ppq));
}

std::optional<std::size_t> pick_chords_track(const std::vector<MidiAnalysisTrack>& tracks, const TrackStats& stats) {
  return pick_best(tracks, stats, kMinChordsNotes, chords_pick_score);
}

}  // namespace tv::midi_style
