// MIDI bytes read and extracted per second on one core, over a folder of real MIDI files held in memory, against
// the floor of an independent event walk over the same bytes (bench/style_analysis/bare_walk.hpp), with each ratio.
// Usage: bench_style_scan [FOLDER] [SECONDS]
#include "../style_analysis/bare_walk.hpp"
#include "midi_style/analysis/folder_scan.hpp"
#include "midi_style/analysis/lead_score.hpp"
#include "midi_style/analysis/smf_reader.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace ms = tv::midi_style;
using Clock = std::chrono::steady_clock;

// Counts the events the reader yields over all tracks, or 0 when the bytes do not parse as a MIDI
// file.
std::size_t read_only(const std::vector<std::uint8_t>& bytes) {
  std::size_t events = 0;
  auto file = ms::smf::read_smf(bytes);
  if (!file) return 0;
  for (std::size_t t = 0; t < file->tracks.size(); ++t) {
    ms::smf::TrackReader reader(file->tracks[t], t + 1);
    ms::smf::Event e;
    while (reader.next(e) == ms::smf::TrackReader::Step::Event) ++events;
  }
  return events;
}

// The returned counts only feed the check sum, so the work cannot be dropped as unused.
std::size_t extract(const std::vector<std::uint8_t>& bytes) {
  auto file = ms::extract_midi_tracks(bytes);
  return file ? file->tracks.size() : 0;
}

std::size_t extract_and_score(const std::vector<std::uint8_t>& bytes) {
  auto file = ms::extract_midi_tracks(bytes);
  return file ? ms::collect_lead_candidates(file->tracks, file->ppq).size() : 0;
}

std::size_t bare_walk(const std::vector<std::uint8_t>& bytes) { return bare::walk_bytes(bytes.data(), bytes.size()); }

// Runs whole passes over all files until at least `seconds` have gone by. Time is checked only
// between passes, so a run can overshoot by up to one pass. The rate counts every byte once per
// pass: 500 KB over 30 passes in 3.0 s is 15 MB, so 5.0 MB/s.
double measure(const char* what, const std::vector<std::vector<std::uint8_t>>& files, std::size_t total_bytes,
               double seconds, const std::function<std::size_t(const std::vector<std::uint8_t>&)>& work) {
  std::size_t rounds = 0, sink = 0;
  auto start = Clock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    for (const auto& f : files) sink += work(f);
    ++rounds;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  double mb = static_cast<double>(total_bytes * rounds) / 1e6;
  // The check sum is printed so every stage's results are used.
  std::printf("%-26s %8.1f MB/s  (%zu rounds in %.2f s, check %zu)\n", what, mb / elapsed, rounds, elapsed, sink);
  return mb / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "/usr/share/games/openttd/baseset/openmsx";
  double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  std::vector<std::vector<std::uint8_t>> files;
  std::size_t total = 0;
  for (const auto& path : ms::scan_midi_files(folder)) {
    // Unreadable files are left out of both the list and the byte total.
    auto bytes = ms::read_regular_file(path);
    if (!bytes) continue;
    total += bytes->size();
    files.push_back(std::move(*bytes));
  }
  if (files.empty()) {
    std::printf("skipped: no MIDI files under %s (install openttd-openmsx or pass a folder)\n", folder.c_str());
    return 0;
  }
  std::printf("%zu MIDI files, %.1f KB, from %s\n", files.size(), static_cast<double>(total) / 1e3, folder.c_str());
  double floor = measure("floor: independent walk", files, total, seconds, bare_walk);
  const std::pair<const char*, std::size_t (*)(const std::vector<std::uint8_t>&)> stages[] = {
      {"reader (events walked)", read_only},
      {"reader + extraction", extract},
      {"extraction + lead scoring", extract_and_score},
  };
  for (const auto& [what, work] : stages) {
    // Floor rate over stage rate equals stage time over floor time: 200 MB/s against 50 MB/s
    // prints 4.00x.
    std::printf("  %.2fx the floor's time\n", floor / measure(what, files, total, seconds, work));
  }
  return 0;
}
