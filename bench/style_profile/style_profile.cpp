// A folder of generated multi-track MIDI files analysed end to end into one style profile: files per second on
// one core against the floor of an independent event walk over the same files (bench/style_analysis/bare_walk.hpp)
// and their ratio, and the peak resident memory after folders of growing size.
// Usage: bench_style_profile [FILES]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../tests/midi_style/smf_builder.hpp"
#include "../style_analysis/bare_walk.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace {

namespace fs = std::filesystem;
namespace ms = tv::midi_style;
using tv::test::SmfBuilder;
using tv::test::TrackBuilder;

// Lead, drums, bass and chords over 16 bars, varied by the file's number.
std::vector<std::uint8_t> song(unsigned seed) {
  // Each call builds four tracks: tempo, the lead, drums, bass and chords; `seed` varies tempo,
  // pitches and roots so the files differ.
  SmfBuilder smf(1, 480);
  // The tempo value takes seven steps from 400000 to 520000: seed 9 gives 9 % 7 = 2, so 440000.
  TrackBuilder& meta = smf.track().tempo(0, 400000 + seed % 7 * 20000).time_signature(0, 4, 2);
  meta.end();
  TrackBuilder& lead = smf.track().name(0, "Sax").program(0, 0, 65).cc(0, 0, 7, 100);
  static const int steps[] = {2, 2, 1, -3, 2, -2, 5, -1, -2, 0, 3, -4};
  int pitch = 62 + int(seed % 5);
  // The pitch walk is kept between 55 and 84. With seed 0 it starts at 62, then steps of 2, 2 and
  // 1 give 64, 66 and 67.
  for (unsigned i = 0; i < 96; ++i) {
    pitch = std::clamp(pitch + steps[(i + seed) % 12], 55, 84);
    // Every fourth note (i = 3, 7, …) is held 480 ticks, the others 240.
    lead.on(0, 0, pitch, 80 + int(i % 30)).off(i % 4 == 3 ? 480 : 240, 0, pitch);
    // Every eighth note adds a controller 11 change of 60 to 119 and a bend. At i = 8 that is 8 ×
    // 37 % 2000 = 296, so a bend value of 8488.
    if (i % 8 == 0) lead.cc(0, 0, 11, 60 + int(i % 60)).bend(0, 0, 8192 + int(i * 37 % 2000));
  }
  lead.end();
  TrackBuilder& drums = smf.track().name(0, "Drums");
  // 128 hits on channel 9, alternating one hit of 36 with three of 42, each held 240 ticks.
  for (unsigned i = 0; i < 128; ++i) drums.on(0, 9, i % 4 == 0 ? 36 : 42, 100).off(240, 9, i % 4 == 0 ? 36 : 42);
  drums.end();
  TrackBuilder& bass = smf.track().name(0, "Bass").program(0, 1, 33);
  for (unsigned i = 0; i < 32; ++i) bass.on(0, 1, 36 + int((i + seed) % 7), 90).off(960, 1, 36 + int((i + seed) % 7));
  bass.end();
  TrackBuilder& chords = smf.track().name(0, "Piano").program(0, 2, 0);
  for (unsigned bar = 0; bar < 16; ++bar) {
    int root = 48 + int((bar + seed) % 5);
    // A triad on root, root + 4 and root + 7, with roots 48 to 52. All three notes end together:
    // the first off comes after 1920 ticks and the others at delta 0.
    chords.on(0, 2, root, 70).on(0, 2, root + 4, 70).on(0, 2, root + 7, 70);
    chords.off(1920, 2, root).off(0, 2, root + 4).off(0, 2, root + 7);
  }
  chords.end();
  return smf.bytes();
}

// ru_maxrss is the process's peak so far, in KiB on Linux, so it never falls between runs; each
// line shows the maximum up to that size.
long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void run(const fs::path& folder, unsigned files) {
  // The folder is emptied first so each size is analysed alone, without the files of the previous
  // run.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (unsigned i = 0; i < files; ++i) {
    auto bytes = song(i);
    char name[32];
    std::snprintf(name, sizeof name, "song_%05u.mid", i);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  auto walk_start = std::chrono::steady_clock::now();
  std::size_t events = bare::independent_walk(folder.string());
  double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - walk_start).count();
  auto seams = ms::default_folder_analysis_seams();
  // Console lines are discarded so that printing is not counted in the timing.
  seams.print_lines = [](const std::vector<std::string>&) {};
  auto start = std::chrono::steady_clock::now();
  auto answer = ms::analyze_midi_folder(folder.string(), {}, seams);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!answer) {
    std::fprintf(stderr, "analysis failed: %s\n", answer.error().c_str());
    std::exit(1);
  }
  // Files per second uses the number written, not analyzed_files; the analysed and lead counts are
  // printed so they can be checked against it.
  std::printf("%6u files: %8.1f files/s (%.3f s), analysed %llu, leads %llu, peak RSS %ld KiB\n", files,
              double(files) / seconds, seconds, static_cast<unsigned long long>(answer->analyzed_files),
              static_cast<unsigned long long>(answer->profile.used_lead_tracks), peak_rss_kib());
  // The ratio is analysis time over walk time: 2.0 s against 0.1 s prints 20.0x.
  std::printf("        floor: independent walk %.3f s (%zu events), ratio %.1fx\n", floor, events, seconds / floor);
}

}  // namespace

int main(int argc, char** argv) {
  // The default 1000 gives runs of 250, 500 and 1000 files. A non-numeric argument reads as 0.
  unsigned files = argc > 1 ? unsigned(std::atoi(argv[1])) : 1000;
  // The process id keeps concurrent runs from sharing a folder.
  fs::path folder = fs::temp_directory_path() / ("tv-bench-style-profile-" + std::to_string(::getpid()));
  for (unsigned n : {files / 4, files / 2, files}) run(folder, n);
  fs::remove_all(folder);
  return 0;
}
