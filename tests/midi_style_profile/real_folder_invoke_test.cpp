// A folder of real MIDI files (the OpenMSX music set that Debian ships) learned through the headless command
// runner, as the page asks for it: every file reported, the profile stored, the console lines beside it, all as the
// analysis makes them in process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "midi_style/analysis/folder_scan.hpp"
#include "midi_style/profile/folder_analysis_stream.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRealMidiFolder = "/usr/share/games/openttd/baseset/openmsx";

struct RunnerOutput {
  int exit_code = -1;
  std::string out;
};

RunnerOutput run_runner(const std::string& line) {
  RunnerOutput result;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(RealFolder, AnalysedThroughTheCommandRunner) {
  auto files = tv::midi_style::scan_midi_files(kRealMidiFolder);
  if (files.empty()) GTEST_SKIP() << "no MIDI files in " << kRealMidiFolder << " (install openttd-openmsx)";
  fs::path data = fs::temp_directory_path() / ("tv-profile-invoke-" + std::to_string(::getpid()));
  fs::path runner = fs::path(TOVALUNE_BUILD_DIR) / "tovalune-invoke";
  ASSERT_TRUE(fs::exists(runner)) << runner << " is built with the program";
  fs::create_directories(data);
  std::string args = std::string(R"({"folderPath":")") + kRealMidiFolder + R"("})";
  RunnerOutput r = run_runner("XDG_DATA_HOME='" + data.string() + "' '" + runner.string() +
                              "' tv_analyze_midi_folder '" + args + "' 2>'" + (data / "lines.txt").string() + "'");
  std::string lines;
  if (std::FILE* f = std::fopen((data / "lines.txt").c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) lines.append(buffer, n);
    std::fclose(f);
  }
  fs::path cache = data / "com.tovalune.app" / "midi_style_cache" / "midi_style_profiles_cache_v1.json";
  bool stored = fs::exists(cache);
  fs::remove_all(data);
  ASSERT_EQ(r.exit_code, 0) << r.out.substr(0, 400);
  EXPECT_TRUE(stored);

  // The runner adds nothing and loses nothing: its answer and its console lines are, byte for byte, those of the
  // analysis run in this process at the same clock second with the same cache path.
  auto answer = nlohmann::json::parse(r.out);
  const std::string created = answer["profile"]["created_at_utc"].get<std::string>();
  auto seams = tv::midi_style::default_folder_analysis_seams();
  seams.now_seconds = [&] { return std::int64_t(std::stoll(created)); };
  std::string in_process_lines;
  seams.print_lines = [&](const std::vector<std::string>& batch) {
    for (const std::string& line : batch) in_process_lines += line + "\n";
  };
  auto same_path = [&](const tv::midi_style::MidiStyleProfileV1&) { return tv::Result<std::string>(cache.string()); };
  std::string in_process;
  ASSERT_TRUE(tv::midi_style::write_folder_analysis(kRealMidiFolder, {}, seams, same_path, in_process));
  EXPECT_TRUE(r.out == in_process + "\n") << "the answers differ";
  EXPECT_TRUE(lines == in_process_lines) << "the console lines differ";
  // The runner keeps standard output for the answer; the analysis lines go to its error stream.
  EXPECT_NE(lines.find("[tv-midi-style][instrumentation] "), std::string::npos);
  EXPECT_NE(lines.find("[tv-midi-style][arrangement] "), std::string::npos);
  EXPECT_NE(lines.find("[tv-midi-style][arrangement][confidence] summary 'openmsx' :: sample_count="),
            std::string::npos);
  EXPECT_EQ(answer["midi_files"], files.size());
  EXPECT_EQ(answer["scanned_files"], files.size());
  EXPECT_EQ(answer["files"].size(), files.size());
  EXPECT_EQ(answer["analyzed_files"], files.size()) << "every file of the set parses";
  const auto& profile = answer["profile"];
  EXPECT_EQ(profile["label"], "openmsx");
  EXPECT_EQ(profile["source_folder"], kRealMidiFolder);
  EXPECT_GT(profile["used_lead_tracks"].get<int>(), int(files.size()) / 2);
  EXPECT_EQ(profile["hints"]["degree_hist12"].size(), 12u);
  EXPECT_FALSE(profile["hints"]["interval_ngrams"].empty());
  EXPECT_GT(profile["accomp_v1"]["drum_density_notes_per_bar"].get<double>(), 0);
  EXPECT_GT(profile["arrangement_mix_v1"]["sample_count"].get<int>(), 0);
  EXPECT_GT(profile["perf_v1"]["tempo_map"]["bpm_mean"].get<double>(), 20);
}

}  // namespace
