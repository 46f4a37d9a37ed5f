/*
 * Builds the shared inputs for the style-record tests. sample_profile returns a filled
 * MidiStyleProfileV1, and read_file and write_file move raw bytes. ScratchFolder gives each test
 * its own temporary root. TestApp points its app_data and local_data folders into that root, and
 * cache_file names the profile cache file under app_data.
 */
#pragma once
// Shared pieces of the style-record tests: a hand-filled profile, a scratch folder and an application handle
// whose data folders live in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/app_handle.hpp"
#include "midi_style/records/style_records.hpp"

namespace style_test {

namespace fs = std::filesystem;
using namespace tv::midi_style;

// A small profile with something in every kind of field: maps, lists, sub-records, awkward floats and texts.
inline MidiStyleProfileV1 sample_profile(const std::string& folder, const std::string& id = "midi_style_1") {
  MidiStyleProfileV1 p;
  p.profile_id = id;
  // The tab and accented letter are what the writer tests search for in escaped form.
  p.label = "Jazz\tballads é";
  p.source_folder = folder;
  p.created_at_utc = "1765600000";
  p.analyzed_files = 3;
  p.used_lead_tracks = 2;
  p.ppq_ref = 480;
  p.phrase_count_total = 17;
  p.avg_phrase_notes = 6.5;
  p.avg_phrase_gap_beats = 0.1;
  // This value and the next straddle the switch from plain decimals to exponent form in
  // format_float.
  p.short_ratio = 0.00001;
  p.long_ratio = 1e-6;
  // Large enough to be written with an exponent.
  p.density_notes_per_bar_p90 = 1e16;
  p.density_quartiles_notes_per_bar = {1.0, 2.5, 4.0, 8.0};
  p.inferred_mode_major_ratio = 0.5;
  p.inferred_mode_minor_ratio = 0.5;
  p.hints.target_phrase_gap_beats = 0.55;
  p.hints.note_density_per_bar = 4.0;
  p.hints.degree_hist12 = std::vector<double>(12, 0.0);
  p.hints.interval_ngrams = {{.n = 3, .pattern = "2,2,-4", .count = 5, .weight = 1.0}};
  p.accomp_v1.drum_onset_hist16 = {0.25, 0.75};
  // Inserted drums first so the writer's key sorting shows in the output.
  p.instrumentation_v1.roles_presence_ratio = {{"drums", 1.0}, {"bass", 0.5}};
  p.instrumentation_v1.top_role_sets = {{.roles = {"drums", "bass"}, .count = 2, .ratio = 0.4, .confidence = 0.3}};
  // drums maps to an empty list so the output contains an empty array inside a map.
  p.instrumentation_v1.top_programs_by_role = {{"bass", {{.program = 33, .count = 2, .ratio = 1.0}}}, {"drums", {}}};
  p.arrangement_mix_v1.sample_count = 2;
  p.arrangement_mix_v1.role_rank_stats = {{"lead", {.principal_ratio = 1.0}}};
  p.perf_v1.program_change.top_programs = {0, 255};
  p.perf_v1.tempo_map.time_sigs_top = {"3/4", "6/8"};
  p.perf_v1.cc = {PerfCcProfileV1{.cc = 11, .value_max = 127}};
  return p;
}

inline std::string read_file(const fs::path& path) {
  // Binary mode, so bytes are compared exactly with no line-ending translation.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
  // Creates missing parent folders first so writes into a fresh scratch tree succeed.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together make the folder unique per test. '/' is replaced because
    // parameterised names can contain it and it would nest folders.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps concurrent test runs from sharing a folder.
    root_ = fs::temp_directory_path() / ("tv-style-" + std::to_string(::getpid()) + "-" + name);
    // Clears anything left under the same name before the test starts.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

class TestApp : public tv::AppHandle {
 public:
  explicit TestApp(const fs::path& root) {
    folders_.app_data = root / "app-data";
    folders_.local_data = root / "local-data";
  }
  const tv::Folders& folders() const override { return folders_; }
  void emit(std::string_view, std::string) override {}
  // Always fails, so code that reads the clipboard takes its error path in tests.
  tv::Result<std::string> clipboard_text() override { return tv::fail("no clipboard"); }

  fs::path cache_file() const { return folders_.app_data / "midi_style_cache" / "midi_style_profiles_cache_v1.json"; }

 private:
  tv::Folders folders_;
};

}  // namespace style_test
