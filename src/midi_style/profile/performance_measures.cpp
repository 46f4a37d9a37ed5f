// How one file's lead is played beyond its notes: controllers, pitch bend, aftertouch, program changes, and the
// file's tempo map and time signatures; and the onset shares of a list of notes over sixteen slots of a bar.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

// Adds with saturation: the sum is taken in 64 bits and held at UINT32_MAX, so a counter near the
// top stays there instead of wrapping round.
void bump(std::uint32_t& counter, std::uint64_t by = 1) {
  std::uint64_t sum = std::uint64_t(counter) + by;
  counter = sum > UINT32_MAX ? UINT32_MAX : std::uint32_t(sum);
}

// A file's bar in ticks, always four quarters whatever the time signature, and the file's length
// in whole bars, at least one.
struct Grid {
  std::uint64_t bar = 4;
  double bars = 1;
  // With ppq 480 the bar is 1920 ticks, so tick 600 falls in slot 600 * 16 / 1920 = 5 and tick
  // 2520 in the same slot of the next bar.
  std::size_t pos_bin(std::uint64_t tick) const {
    return std::size_t(std::min<std::uint64_t>((tick % bar) * 16 / bar, 15));  // bar is below 2^19
  }
};

template <class Events>
void stretch(std::uint64_t& last, const Events& events) {
  for (const auto& e : events) last = std::max(last, e.tick);
}

// The file runs to the latest note end or event tick on the lead, in the tempos or in the
// signatures, rounded up to whole bars: ppq 480 and a last tick of 5000 give ceil(5000 / 1920) = 3
// bars. A ppq of 0 counts as 1 so the bar is never zero.
Grid grid_of(const MidiAnalysisTrack& lead, std::uint16_t ppq, const std::vector<TempoEntry>& tempos,
             const std::vector<TimeSignatureEntry>& sigs) {
  Grid g;
  g.bar = 4 * std::uint64_t(std::max<std::uint16_t>(ppq, 1));
  std::uint64_t last = 0;
  for (const MidiAnalysisNote& n : lead.notes) last = std::max(last, note_end(n));
  stretch(last, lead.controllers);
  stretch(last, lead.pitch_bends);
  stretch(last, lead.channel_pressure);
  stretch(last, lead.key_pressure);
  stretch(last, lead.program_changes);
  stretch(last, tempos);
  stretch(last, sigs);
  g.bars = std::max(1.0, std::ceil(double(last) / double(g.bar)));
  return g;
}

// Eight values per bin: 0 to 7 is bin 0 and 127 is bin 15; a larger byte is also held in bin 15.
std::size_t value_bin(std::uint8_t v) { return std::min<std::size_t>(v / 8, 15); }

void add_value(PerfValueAccumulator& a, std::uint8_t v, std::uint64_t tick, const Grid& g) {
  bump(a.events_total);
  a.value_sum += v;
  a.value_min = std::min(a.value_min, v);
  a.value_max = std::max(a.value_max, v);
  a.value_hist[value_bin(v)] += 1;
  a.pos_hist[g.pos_bin(tick)] += 1;
}

template <class Events, class Value>
void measure_pressure(PerfValueAccumulator& a, const Events& events, Value value, const Grid& g) {
  // A file with none of these events leaves the accumulator untouched, so files_present and the
  // per-bar rates cover only files that carry them.
  if (events.empty()) return;
  bump(a.files_present);
  a.events_per_bar.push_back(double(events.size()) / g.bars);
  for (const auto& e : events) add_value(a, value(e), e.tick, g);
}

void measure_bends(PerfBendAccumulator& a, const std::vector<PitchBendEntry>& bends, const Grid& g) {
  if (bends.empty()) return;
  bump(a.files_present);
  a.events_per_bar.push_back(double(bends.size()) / g.bars);
  for (const PitchBendEntry& e : bends) {
    int b = e.bend;
    bump(a.events_total);
    a.bend_sum += b;
    a.abs_sum += std::abs(b);
    a.bend_min = std::min(a.bend_min, e.bend);
    a.bend_max = std::max(a.bend_max, e.bend);
    // The bend is shifted from -8192..8191 to 0..16383 and cut into bins 1024 wide: a bend of 0
    // lands in bin 8, and anything outside the range goes to bin 0 or 15.
    a.bend_hist[b < -8192 ? 0 : std::size_t(std::min(b + 8192, 16383) / 1024)] += 1;
    a.pos_hist[g.pos_bin(e.tick)] += 1;
    // Size without sign in bins 512 wide; -8192 is held at 8191 so it stays in bin 15.
    a.abs_hist[std::size_t(std::min(std::abs(b), 8191) / 512)] += 1;
  }
}

void measure_tempo(PerfFolderAccumulator& a, const std::vector<TempoEntry>& tempos) {
  if (tempos.empty()) return;
  // The file counts as having tempo, and its event count is kept, even when none of its tempos
  // gives a usable BPM.
  bump(a.files_with_tempo);
  a.tempo_event_counts.push_back(double(tempos.size()));
  std::vector<double> usable;
  for (const TempoEntry& t : tempos) {
    // 500000 microseconds per quarter gives 120 BPM; a zero is read as 1 so the division stays
    // finite, and anything outside 1 to 800 BPM is dropped.
    double bpm = 60000000.0 / double(std::max<std::uint32_t>(t.us_per_quarter, 1));
    if (std::isfinite(bpm) && bpm > 1 && bpm < 800) usable.push_back(bpm);
  }
  if (usable.empty()) return;
  // One median per file, so a file with many tempo changes weighs the same as a file with one.
  double m = quantile(std::move(usable), 0.5);
  a.file_bpm_medians.push_back(m);
  a.bpm_sum += m;
  a.bpm_min = std::min(a.bpm_min, m);
  a.bpm_max = std::max(a.bpm_max, m);
}

void measure_time_signatures(PerfFolderAccumulator& a, const std::vector<TimeSignatureEntry>& sigs) {
  if (sigs.empty()) return;
  bump(a.files_with_time_sig);
  for (const TimeSignatureEntry& s : sigs) {
    // The denominator is kept as a power of two: exponent 2 with numerator 4 gives "4/4". An
    // exponent of 32 or more would overflow the shift and is shown as 1, as is a numerator of 0.
    std::uint32_t denominator = s.denominator_exp < 32 ? (std::uint32_t(1) << s.denominator_exp) : 1;
    std::string text = std::to_string(std::max<unsigned>(s.numerator, 1)) + "/" + std::to_string(denominator);
    ++a.time_sig_counts[text];
  }
}

}  // namespace

void measure_file_performance(PerfFolderAccumulator& acc, const MidiAnalysisTrack& lead, std::uint16_t ppq,
                              const std::vector<TempoEntry>& tempos,
                              const std::vector<TimeSignatureEntry>& time_signatures) {
  Grid g = grid_of(lead, ppq, tempos, time_signatures);
  // Counts each controller number once per file, so files_present rises once per file and the
  // per-bar rate uses this file's total.
  std::map<std::uint8_t, std::uint64_t> file_counts;
  for (const ControllerEntry& e : lead.controllers) {
    add_value(acc.cc[e.controller], e.value, e.tick, g);
    ++file_counts[e.controller];
  }
  for (const auto& [number, count] : file_counts) {
    PerfValueAccumulator& a = acc.cc[number];
    bump(a.files_present);
    a.events_per_bar.push_back(double(count) / g.bars);
  }
  measure_bends(acc.pitch_bend, lead.pitch_bends, g);
  measure_pressure(
      acc.channel_aftertouch, lead.channel_pressure, [](const auto& e) { return e.pressure; }, g);
  measure_pressure(
      acc.poly_aftertouch, lead.key_pressure, [](const auto& e) { return e.pressure; }, g);
  if (!lead.program_changes.empty()) {
    bump(acc.program_files);
    bump(acc.program_events, lead.program_changes.size());
    for (const ProgramChangeEntry& e : lead.program_changes) ++acc.program_counts[e.program];
  }
  measure_tempo(acc, tempos);
  measure_time_signatures(acc, time_signatures);
}

// Slots here are a rounded sixteenth of the bar: with ppq 480 the step is 120 ticks. With ppq 1
// the step rounds to 0 and is raised to 1, so only slots 0 to 3 fill. The shares sum to 1, or all
// stay 0 when there are no notes.
std::array<double, 16> hist16_normalize(const std::vector<MidiAnalysisNote>& notes, std::uint16_t ppq) {
  std::array<double, 16> bins{};
  if (notes.empty()) return bins;
  std::uint64_t bar = 4 * std::uint64_t(std::max<std::uint16_t>(ppq, 1));
  std::uint64_t step = std::max<std::uint64_t>(1, std::uint64_t(std::llround(double(bar) / 16.0)));
  for (const MidiAnalysisNote& n : notes) bins[std::min<std::uint64_t>((n.start_tick % bar) / step, 15)] += 1;
  for (double& b : bins) b /= double(notes.size());
  return bins;
}

}  // namespace tv::midi_style
