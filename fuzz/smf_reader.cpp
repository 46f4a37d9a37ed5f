// Fuzz target: the MIDI reader, the track extraction and every measure taken of the extracted tracks.
#include "midi_style/analysis/lead_score.hpp"
#include "midi_style/analysis/smf_reader.hpp"
#include "midi_style/analysis/track_extract.hpp"
#include "midi_style/analysis/track_picks.hpp"
#include "midi_style/analysis/track_roles.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

namespace ms = tv::midi_style;

// Drives the reader to the end of each track, or to its first step that is not an event; the
// events themselves are discarded, so only the reading is exercised.
void walk_events(std::span<const std::uint8_t> bytes) {
  auto file = ms::smf::read_smf(bytes);
  if (!file) return;
  for (std::size_t t = 0; t < file->tracks.size(); ++t) {
    ms::smf::TrackReader reader(file->tracks[t], t + 1);
    ms::smf::Event e;
    while (reader.next(e) == ms::smf::TrackReader::Step::Event) {
    }
  }
}

// Takes the first lead candidate as if it had been chosen, then classifies every track's role
// against it. The role lines and the bass and chords picks are computed and then discarded, so
// only the code paths are exercised.
void measure(const ms::MidiAnalysisFile& file) {
  auto candidates = ms::collect_lead_candidates(file.tracks, file.ppq);
  std::optional<ms::ChosenLead> lead;
  if (!candidates.empty()) {
    const auto& c = candidates.front();
    lead = ms::ChosenLead{c.track_index, c.stats, c.confidence, c.score};
  }
  std::vector<ms::MidiTrackRole> roles;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    if (auto r = ms::classify_track_role(file.tracks[i], file.ppq, i, lead)) roles.push_back(std::move(*r));
  }
  // A fixed file name is enough, because only the roles come from the input.
  ms::instrumentation_lines("fuzz.mid", roles);
  ms::pick_bass_track(file.tracks, file.ppq);
  ms::pick_chords_track(file.tracks, file.ppq);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  walk_events(bytes);
  auto file = ms::extract_midi_tracks(bytes);
  if (file) measure(*file);
  return 0;
}
