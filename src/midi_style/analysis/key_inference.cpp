/*
 * Infers a key by scoring the pitch-class weights against a major and a minor profile rotated to
 * each of the twelve tonics. Scale and triad membership are answered through bit sets of semitones
 * above the tonic. pitch_class_weights feeds infer_key, and InferredKey's tests read only its
 * tonic and mode.
 */
#include "midi_style/analysis/key_inference.hpp"

#include <algorithm>
#include <limits>

namespace tv::midi_style {
namespace {

constexpr std::array<double, 12> kMajorProfile{6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kMinorProfile{6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

// Semitones above the tonic, as bit sets.
constexpr std::uint16_t kMajorScale = (1 << 0) | (1 << 2) | (1 << 4) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 11);
constexpr std::uint16_t kMinorScale = (1 << 0) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 8) | (1 << 10);
constexpr std::uint16_t kMajorTriad = (1 << 0) | (1 << 4) | (1 << 7);
constexpr std::uint16_t kMinorTriad = (1 << 0) | (1 << 3) | (1 << 7);

// The double modulo keeps the offset in 0..11 when pc lies below the tonic: pc 2 with tonic 7
// gives (-5 % 12 + 12) % 12 = 7.
bool has_degree(std::uint16_t set, int tonic, int pc) { return ((set >> (((pc - tonic) % 12 + 12) % 12)) & 1) != 0; }

double profile_score(const std::array<double, 12>& w, const std::array<double, 12>& profile, int tonic) {
  double sum = 0;
  for (int c = 0; c < 12; ++c) sum += w[c] * profile[((c - tonic) % 12 + 12) % 12];
  return sum;
}

}  // namespace

bool InferredKey::in_scale(int pc) const { return has_degree(minor ? kMinorScale : kMajorScale, tonic_pc, pc); }
bool InferredKey::in_tonic_triad(int pc) const { return has_degree(minor ? kMinorTriad : kMajorTriad, tonic_pc, pc); }

std::array<double, 12> pitch_class_weights(const std::vector<MidiAnalysisNote>& notes) {
  std::array<double, 12> w{};
  // A note of zero length still weighs one tick, so it is not lost from the weights.
  for (const MidiAnalysisNote& n : notes)
    w[n.pitch % 12] += static_cast<double>(std::max<std::uint64_t>(n.dur_ticks, 1));
  return w;
}

InferredKey infer_key(const std::array<double, 12>& weights) {
  InferredKey key;
  // Strict > keeps the first maximum, which is how the lower tonic and then major win ties. With
  // no notes every score is 0 and tonic 0 major stays.
  double best = std::numeric_limits<double>::lowest();
  for (int t = 0; t < 12; ++t) {
    double major = profile_score(weights, kMajorProfile, t);
    if (major > best) {
      best = major;
      key = {t, false};
    }
    double minor = profile_score(weights, kMinorProfile, t);
    if (minor > best) {
      best = minor;
      key = {t, true};
    }
  }
  return key;
}

}  // namespace tv::midi_style
