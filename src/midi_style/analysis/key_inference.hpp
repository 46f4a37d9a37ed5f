#pragma once
// Key and mode of a set of notes by the Krumhansl-Kessler probe-tone profiles, and the pitch-class sets of a key.
#include "midi_style/analysis/analysis_types.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tv::midi_style {

struct InferredKey {
  int tonic_pc = 0;
  bool minor = false;
  bool in_scale(int pc) const;
  bool in_tonic_triad(int pc) const;
};

// Pitch-class weights: the summed lengths (at least 1 tick each) of the notes of each pitch class.
std::array<double, 12> pitch_class_weights(const std::vector<MidiAnalysisNote>& notes);

// The best (tonic, mode) by a plain weighted sum; on equal scores the lower tonic, then major, wins.
InferredKey infer_key(const std::array<double, 12>& weights);

}  // namespace tv::midi_style
