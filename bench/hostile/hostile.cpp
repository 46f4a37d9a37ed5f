// The style analysis of a folder that holds 200 hostile files beside its intact ones, against the intact files
// alone: time and peak resident memory of each, every run in a fresh process (goal: at most twice the time, and
// the memory flat).
// Hostile: cut-off and bit-flipped copies, headers announcing 65,535 tracks, lengths that run past the end,
// endless running status, a 200 MB file (sparse), named pipes, links to files already there and link cycles.
// A third run leaves out the dense files (20,000 notes never released, about eight times the notes of all intact files
// together), to tell the cost of refusing bad files from the cost of analysing many more notes. CPU time is printed
// beside the wall time: it moves less with the machine's load.
// Usage: bench_hostile [INTACT_FILES]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../../tests/midi_style/smf_builder.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace {

namespace fs = std::filesystem;
namespace ms = tv::midi_style;
using tv::test::ByteVec;
using tv::test::SmfBuilder;

constexpr unsigned kHostileFiles = 200;

// A tune of two to four tracks whose notes depend on `n`.
ByteVec tune(unsigned n) {
  SmfBuilder smf(1, 480);
  smf.track().tempo(0, 500000).time_signature(0, 4, 2).end();
  auto& melody = smf.track().name(0, "Alto Sax").program(0, 0, 65);
  for (unsigned i = 0; i < 128; ++i) {
    int key = 60 + int((i * 7 + n) % 19);
    melody.on(0, 0, key, 70 + int(i % 40)).off(i % 3 == 0 ? 480 : 240, 0, key);
  }
  melody.end();
  auto& beat = smf.track().name(0, "Kit");
  for (unsigned i = 0; i < 64 + n % 64; ++i) beat.on(0, 9, i % 2 ? 38 : 36, 100).off(240, 9, i % 2 ? 38 : 36);
  beat.end();
  if (n % 2 == 0) {
    auto& bass = smf.track().name(0, "Bass").program(0, 1, 33);
    for (unsigned i = 0; i < 32; ++i) bass.on(0, 1, 36 + int(i % 5), 90).off(960, 1, 36 + int(i % 5));
    bass.end();
  }
  return smf.bytes();
}

void put(const fs::path& path, const ByteVec& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The hostile file number `i` in `folder`, one of ten kinds.
void hostile(const fs::path& folder, unsigned i, std::mt19937& random) {
  const fs::path path = folder / ("hostile_" + std::to_string(i) + ".mid");
  ByteVec bytes = tune(i);
  switch (i % 10) {
    case 0:  // cut off anywhere
      bytes.resize(random() % bytes.size());
      return put(path, bytes);
    case 1:  // a few bits flipped
      for (int k = 0; k < 8; ++k) bytes[random() % bytes.size()] ^= std::uint8_t(1u << (random() % 8));
      return put(path, bytes);
    case 2:  // 65,535 tracks announced
      bytes[10] = bytes[11] = 0xFF;
      return put(path, bytes);
    case 3:  // a track length far past the end
      bytes[18] = 0x7F;
      return put(path, bytes);
    case 4: {  // one note-on after another under running status, never released
      SmfBuilder smf(0, 96);
      auto& t = smf.track().on(0, 0, 60);
      for (int k = 0; k < 20000; ++k) t.running(0, {k % 128, 1 + k % 127});
      return put(path, smf.bytes());
    }
    case 5:  // 200 MB without the disk space: refused by its size
      put(path, {});
      fs::resize_file(path, 200ull << 20);
      return;
    case 6:  // a named pipe
      ::mkfifo(path.c_str(), 0600);
      return;
    case 7:  // a link to an intact file of the folder
      fs::create_symlink("intact_" + std::to_string(i) + ".mid", path);
      return;
    case 8:  // a link cycle back to the folder
      fs::create_directory_symlink(folder, folder / ("loop_" + std::to_string(i)));
      return put(path, {'M', 'T', 'h', 'd'});
    default:  // random bytes behind a valid header
      bytes.resize(14);
      for (int k = 0; k < 4096; ++k) bytes.push_back(std::uint8_t(random()));
      return put(path, bytes);
  }
}

constexpr unsigned kDenseKind = 4;

struct Figures {
  double seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;
  unsigned long long files = 0;
  unsigned long long analysed = 0;
};

// Analyses `folder` in a child process, so that each run's peak memory is its own.
Figures measure(const fs::path& folder) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::exit(1);
  pid_t child = ::fork();
  if (child == 0) {
    auto seams = ms::default_folder_analysis_seams();
    seams.print_lines = [](const std::vector<std::string>&) {};
    auto start = std::chrono::steady_clock::now();
    auto answer = ms::analyze_midi_folder(folder.string(), {}, seams);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (answer) {
      f.files = answer->midi_files;
      f.analysed = answer->analyzed_files;
    }
    (void)::write(pipe_fds[1], &f, sizeof f);
    ::_exit(answer ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  Figures f;
  (void)::read(pipe_fds[0], &f, sizeof f);
  ::close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  f.peak_kib = usage.ru_maxrss;
  auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  f.cpu_seconds = secs(usage.ru_utime) + secs(usage.ru_stime);
  return f;
}

void report(const char* what, const Figures& f) {
  std::printf("%-36s %5llu files, %5llu analysed: %7.3f s (CPU %7.3f s), peak RSS %7ld KiB\n", what, f.files,
              f.analysed, f.seconds, f.cpu_seconds, f.peak_kib);
}

void compare(const char* what, const Figures& base, const Figures& f) {
  std::printf("%-36s time %.2fx, CPU %.2fx (goal: at most 2x), peak memory %+ld KiB (goal: flat)\n", what,
              f.seconds / base.seconds, f.cpu_seconds / base.cpu_seconds, f.peak_kib - base.peak_kib);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned intact = argc > 1 ? unsigned(std::atoi(argv[1])) : 200;
  const fs::path root = fs::temp_directory_path() / ("tv-bench-hostile-" + std::to_string(::getpid()));
  const fs::path clean = root / "intact";
  const fs::path mixed = root / "mixed";
  const fs::path sparse = root / "mixed-without-dense";
  for (const auto& folder : {clean, mixed, sparse}) fs::create_directories(folder);
  for (unsigned i = 0; i < intact; ++i)
    for (const auto& folder : {clean, mixed, sparse}) put(folder / ("intact_" + std::to_string(i) + ".mid"), tune(i));
  std::mt19937 random(12345);
  for (unsigned i = 0; i < kHostileFiles; ++i) hostile(mixed, i, random);
  random.seed(12345);
  for (unsigned i = 0; i < kHostileFiles; ++i)
    if (i % 10 != kDenseKind) hostile(sparse, i, random);

  measure(clean);  // warms the file cache
  const Figures a = measure(clean);
  const Figures b = measure(mixed);
  const Figures c = measure(sparse);
  report("intact files", a);
  report("intact + 200 hostile files", b);
  report("intact + 180 (the dense ones left out)", c);
  compare("with the 200 hostile files:", a, b);
  compare("without the 20 dense ones:", a, c);
  fs::remove_all(root);
  return 0;
}
