// Which track of a file is its lead: the best-scored candidate, or the player's override when it names one of
// the candidates; doubtful choices are flagged for the player to check.
#include <cmath>

#include "midi_style/analysis/lead_score.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// Only when no track qualifies: the last of the best fallback answers.
std::vector<MidiLeadCandidate> fallback_candidates(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq) {
  std::optional<MidiLeadCandidate> best;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    auto candidate = fallback_lead_by_name(tracks[i], ppq, i);
    if (!candidate) continue;
    if (!best || !(best->score > candidate->score)) best = std::move(candidate);
  }
  if (!best) return {};
  return {std::move(*best)};
}

std::optional<std::size_t> pick(const std::vector<MidiLeadCandidate>& sorted, const std::string& rel_path,
                                const LeadOverrides& overrides) {
  if (sorted.empty()) return std::nullopt;
  auto it = overrides.find(rel_path);
  if (it != overrides.end()) {
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (sorted[i].track_index == it->second) return i;
    }
  }
  return 0;
}

}  // namespace

bool needs_manual_validation(const std::vector<MidiLeadCandidate>& sorted) {
  if (sorted.empty()) return false;
  const MidiLeadCandidate& best = sorted.front();
  double second = sorted.size() > 1 ? sorted[1].score : best.score - 999;
  return best.confidence < 0.3 || best.score - second < 2 || best.note_count < 10;
}

LeadChoice choose_lead(const std::vector<MidiAnalysisTrack>& tracks, std::uint16_t ppq, const std::string& rel_path,
                       const LeadOverrides& overrides, const TrackStats& stats) {
  LeadChoice choice;
  choice.candidates = collect_lead_candidates(tracks, stats);
  if (choice.candidates.empty()) choice.candidates = fallback_candidates(tracks, ppq);
  sort_candidates(choice.candidates);
  choice.chosen = pick(choice.candidates, rel_path, overrides);
  choice.needs_manual_validation = needs_manual_validation(choice.candidates);
  return choice;
}

}  // namespace tv::midi_style
