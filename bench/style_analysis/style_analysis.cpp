// Style analysis of a folder against its floor, an independent event walk over the same files (bare_walk.hpp: the
// files found, read whole and every event walked, in code of its own), as a player's call costs it: the command
// through the command runner (tovalune-invoke beside this bench), from the process start to its whole answer and to
// its exit, with the profile stored and the console lines written; beside it the analysis in this process (answer
// text only) and our own reader's walk (the earlier floor). Each round runs all of them, interleaved, with the load
// average read beside it; medians over the rounds and the ratios to the floor (goal: the command at most 20x). Then
// the peak memory of analyses of growing generated folders, each in a fresh process (goal: flat in the file count
// apart from the answer text).
// Usage: bench_style_analysis [FOLDER] [ROUNDS] [FILES]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../tests/midi_style/smf_builder.hpp"
#include "bare_walk.hpp"
#include "midi_style/analysis/folder_scan.hpp"
#include "midi_style/analysis/smf_reader.hpp"
#include "midi_style/profile/folder_analysis_stream.hpp"

namespace {

namespace fs = std::filesystem;
namespace ms = tv::midi_style;
using Clock = std::chrono::steady_clock;

// The earlier floor: every file read and every event of every track walked by the program's own reader.
std::size_t reader_walk(const std::string& folder) {
  std::size_t events = 0;
  for (const std::string& path : ms::scan_midi_files(folder)) {
    auto bytes = ms::read_regular_file(path);
    if (!bytes) continue;
    auto file = ms::smf::read_smf(*bytes);
    if (!file) continue;
    for (std::size_t t = 0; t < file->tracks.size(); ++t) {
      ms::smf::TrackReader reader(file->tracks[t], t + 1);
      ms::smf::Event e;
      while (reader.next(e) == ms::smf::TrackReader::Step::Event) ++events;
    }
  }
  return events;
}

// The program's work for the command: the analysis and its answer text (console lines are made, then dropped;
// the profile is not stored).
std::size_t analysis(const std::string& folder) {
  auto seams = ms::default_folder_analysis_seams();
  seams.print_lines = [](const std::vector<std::string>&) {};
  std::string answer;
  auto no_store = [](const ms::MidiStyleProfileV1&) -> tv::Result<std::string> { return std::string("-"); };
  auto done = ms::write_folder_analysis_in_place(folder, {}, seams, no_store, answer);
  if (!done) {
    std::fprintf(stderr, "analysis failed: %s\n", done.error().c_str());
    std::exit(1);
  }
  return answer.size() - *done;
}

double seconds_of(const std::function<std::size_t()>& work, std::size_t& sink) {
  auto start = Clock::now();
  sink += work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double load_average() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct CommandRun {
  double to_answer = 0;  // seconds from the start to the end of the answer on standard output
  double to_exit = 0;    // seconds from the start to the process's end
  std::size_t answer_bytes = 0;
};

// One `tv_analyze_midi_folder` through the command runner, as the page's call reaches it: a data folder of its own
// (the profile is stored there), the console lines written to a file in it, the answer read whole from a pipe.
CommandRun run_command(const fs::path& runner, const std::string& folder, const fs::path& data) {
  std::string args = nlohmann::json{{"folderPath", folder}}.dump();
  std::string lines = (data / "console-lines.txt").string();
  std::string env_data = "XDG_DATA_HOME=" + data.string();
  int out[2];
  if (::pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, lines.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env_text{env_data, "HOME=" + data.string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::string runner_text = runner.string(), command = "tv_analyze_midi_folder";
  char* argv[] = {runner_text.data(), command.data(), args.data(), nullptr};
  CommandRun run;
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, runner_text.c_str(), &actions, nullptr, argv, env.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", runner_text.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.answer_bytes += std::size_t(n);
  }
  run.to_answer = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.to_exit = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the command failed (status %d); its lines: %s\n", status, lines.c_str());
    std::exit(1);
  }
  return run;
}

void speed(const std::string& folder, int rounds) {
  std::size_t files = ms::scan_midi_files(folder).size();
  if (files == 0) {
    std::printf("speed: skipped, no MIDI files under %s (install openttd-openmsx or pass a folder)\n", folder.c_str());
    return;
  }
  const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path() / "tovalune-invoke";
  const bool with_command = fs::exists(runner);
  fs::path data = fs::temp_directory_path() / ("tv-bench-style-command-" + std::to_string(::getpid()));
  fs::create_directories(data);
  std::vector<double> floor, reader, project, answer, ends, loads;
  std::size_t sink = 0, answer_bytes = 0;
  std::size_t events = bare::independent_walk(folder), reader_events = reader_walk(folder);
  if (with_command) run_command(runner, folder, data);  // the first run stores the profile: later ones replace it
  std::printf("speed: %zu files from %s, %d rounds\n", files, folder.c_str(), rounds);
  for (int r = 0; r < rounds; ++r) {  // interleaved, so all of them see the same load
    floor.push_back(seconds_of([&] { return bare::independent_walk(folder); }, sink));
    reader.push_back(seconds_of([&] { return reader_walk(folder); }, sink));
    project.push_back(seconds_of([&] { return analysis(folder); }, sink));
    if (with_command) {
      CommandRun run = run_command(runner, folder, data);
      answer.push_back(run.to_answer);
      ends.push_back(run.to_exit);
      answer_bytes = run.answer_bytes;
    }
    loads.push_back(load_average());
    std::printf("  round %d: floor %8.2f ms, in process %8.2f ms", r + 1, floor.back() * 1e3, project.back() * 1e3);
    if (with_command)
      std::printf(", command %8.2f ms to the answer, %8.2f ms to its end", answer.back() * 1e3, ends.back() * 1e3);
    std::printf(", load %.2f\n", loads.back());
  }
  fs::remove_all(data);
  double f = median(floor), o = median(reader), p = median(project);
  std::printf("medians of %d rounds (load %.2f to %.2f):\n", rounds, *std::min_element(loads.begin(), loads.end()),
              *std::max_element(loads.begin(), loads.end()));
  if (with_command) {
    double a = median(answer), e = median(ends);
    std::printf("  command, start to answer     %9.2f ms (%zu bytes of answer; profile stored, console lines on)\n",
                a * 1e3, answer_bytes);
    std::printf("  command, start to its end    %9.2f ms\n", e * 1e3);
    std::printf("  ratio %.1fx to the independent walk to the answer, %.1fx to the end (goal <= 20x)\n", a / f, e / f);
  } else {
    std::printf("  command: skipped, %s is not built\n", runner.c_str());
  }
  std::printf("  in process, analysis + answer %8.2f ms: %.1fx to the independent walk; %.1fx to our reader's walk\n",
              p * 1e3, p / f, p / o);
  std::printf("  floor: independent walk     %9.2f ms (%zu events)\n", f * 1e3, events);
  std::printf("  our reader's walk           %9.2f ms (%zu events)\n", o * 1e3, reader_events);
}

// Lead, drums, bass and chords over 16 bars, varied by the file's number.
std::vector<std::uint8_t> song(unsigned n) {
  tv::test::SmfBuilder smf(1, 480);
  smf.track().tempo(0, 400000 + n % 7 * 20000).time_signature(0, 4, 2).end();
  auto& lead = smf.track().name(0, "Sax").program(0, 0, 65);
  static const int steps[] = {2, 2, 1, -3, 2, -2, 5, -1, -2, 0, 3, -4};
  int pitch = 62 + int(n % 5);
  for (unsigned i = 0; i < 96; ++i) {
    pitch = std::clamp(pitch + steps[(i + n) % 12], 55, 84);
    lead.on(0, 0, pitch, 80 + int(i % 30)).off(i % 4 == 3 ? 480 : 240, 0, pitch);
  }
  lead.end();
  auto& drums = smf.track().name(0, "Drums");
  for (unsigned i = 0; i < 128; ++i) drums.on(0, 9, i % 4 == 0 ? 36 : 42, 100).off(240, 9, i % 4 == 0 ? 36 : 42);
  drums.end();
  auto& bass = smf.track().name(0, "Bass").program(0, 1, 33);
  for (unsigned i = 0; i < 32; ++i) bass.on(0, 1, 36 + int((i + n) % 7), 90).off(960, 1, 36 + int((i + n) % 7));
  bass.end();
  return smf.bytes();
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs `work` in a child process and answers its peak resident memory in KiB (and what it printed).
long child_peak(const std::function<std::size_t()>& work, std::size_t& answer_bytes) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::size_t bytes = work();
    long out[2] = {peak_rss_kib(), long(bytes)};
    if (::write(fds[1], out, sizeof out) != sizeof out) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  long in[2] = {-1, 0};
  if (::read(fds[0], in, sizeof in) != sizeof in) in[0] = -1;
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  answer_bytes = std::size_t(in[1]);
  return in[0];
}

void memory(unsigned files) {
  fs::path folder = fs::temp_directory_path() / ("tv-bench-style-analysis-" + std::to_string(::getpid()));
  std::printf("memory: peak resident KiB of one analysis of N generated files (a fresh process each)\n");
  long first = 0;
  unsigned first_n = 0;
  for (unsigned n : {files / 4, files / 2, files}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (unsigned i = 0; i < n; ++i) {
      auto bytes = song(i);
      char name[32];
      std::snprintf(name, sizeof name, "song_%05u.mid", i);
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::size_t answer = 0, none = 0;
    long walk = child_peak([&] { return reader_walk(folder.string()); }, none);
    long peak = child_peak([&] { return analysis(folder.string()); }, answer);
    long beyond = peak - long(answer / 1024);
    std::printf("  %6u files: analysis %7ld, floor %7ld, ratio %.2fx; answer text %6zu KiB, analysis less answer %7ld",
                n, peak, walk, double(peak) / double(walk), answer / 1024, beyond);
    if (first_n == 0) {
      first = beyond;
      first_n = n;
      std::printf("\n");
    } else {
      std::printf(", growth %.2f KiB/file beyond the answer\n", double(beyond - first) / double(n - first_n));
    }
  }
  fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "/usr/share/games/openttd/baseset/openmsx";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  unsigned files = argc > 3 ? unsigned(std::atoi(argv[3])) : 4000;
  speed(folder, std::max(rounds, 1));
  memory(std::max(files, 4u));
  return 0;
}
