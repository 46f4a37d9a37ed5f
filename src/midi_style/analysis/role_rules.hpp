#pragma once
// The scoring table of the ten scored instrument roles.
#include "midi_style/analysis/analysis_types.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tv::midi_style {

// What the role tests read of one track.
struct RoleFeatures {
  const MidiLeadStats& stats;
  std::string label{};
  std::optional<std::uint8_t> program{};
  bool drum_channel = false;
  int distinct_pitches = 0;
  double chord_ratio = 0;
  std::optional<double> lead_offset{};  // lead avg_pitch minus this track's
  double activity = 0;
};

// The ten scored roles in canonical order, each scored from 0 by its table.
std::vector<MidiRoleScore> score_roles(const RoleFeatures& features);

// The decision over the scores: the best role, or "other" for weak, ambiguous or doubled evidence; fills the
// record's role, score, reasons and confidence.
void choose_role(const RoleFeatures& features, std::vector<MidiRoleScore> scores, MidiTrackRole& record);

}  // namespace tv::midi_style
