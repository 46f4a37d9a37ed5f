/*
 * Gives each test a fresh temporary folder named by process id, suite and test, so parallel or
 * repeated runs never share files, and removes it before and after the test. A test writes MIDI
 * bytes into it with write(), then calls analyze(), whose seams report kClock as the time and
 * append each printed batch to lines_, and then checks the returned analysis and lines_.
 */
#pragma once
// A scratch folder of generated MIDI files and an analysis of it with a fixed clock and captured console lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../midi_style/smf_builder.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace profile_test {

namespace fs = std::filesystem;
using namespace tv::midi_style;
using tv::test::SmfBuilder;
using tv::test::TrackBuilder;

// Returned by the clock seam, so whatever the analysis derives from the time is the same on every
// run.
inline constexpr std::int64_t kClock = 1765600000;

// A monophonic line on one channel: each pitch `len` ticks long, starting at 0, one after another.
inline TrackBuilder& line(TrackBuilder& t, int ch, const std::vector<int>& pitches, std::uint32_t len = 480,
                          int vel = 100) {
  for (int p : pitches) t.on(0, ch, p, vel).off(len, ch, p);
  return t;
}

class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("tv-profile-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    // Clears anything left by an earlier run that got the same folder name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    seams_ = default_folder_analysis_seams();
    seams_.now_seconds = [] { return kClock; };
    seams_.print_lines = [this](const std::vector<std::string>& lines) {
      lines_.insert(lines_.end(), lines.begin(), lines.end());
    };
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    fs::path path = root_ / rel;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  MidiFolderAnalysis analyze(const LeadOverrides& overrides = {}) {
    // Cleared first, so lines_ holds only what this analysis printed.
    lines_.clear();
    auto answer = analyze_midi_folder(root_.string(), overrides, seams_);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer.ok() ? *answer : MidiFolderAnalysis{};
  }

  fs::path root_;
  FolderAnalysisSeams seams_;
  std::vector<std::string> lines_;
};

}  // namespace profile_test
