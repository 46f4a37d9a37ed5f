/*
 * Checks the logger end to end. init opens a log file named after its second argument inside the
 * given folder, with a minimum level. A hook set with set_hook receives each formatted message
 * that passes that level, together with its user pointer. In the file, each line carries the
 * target and the level in brackets before the message, and warn is written as "warning".
 */
#include "common/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Log, InfoLevelWritesInfoAndAboveToTheLogFile) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs of this test apart, and remove_all clears a folder left by
  // an earlier failed run.
  fs::path dir = fs::temp_directory_path() / ("tv-log-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  tv::log::init(dir, "Tovalune", tv::log::Level::Info);
  std::vector<std::string> seen;
  tv::log::set_hook([](tv::log::Level, std::string_view, std::string_view m,
                       void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(m); },
                    &seen);
  tv::log::debug(tv::log::kMidiTarget, "debug record {}", 1);
  tv::log::write(tv::log::Level::Trace, tv::log::kMidiTarget, "trace record");
  tv::log::info(tv::log::kMidiTarget, "MIDI refresh begin source={} include_ble={}", "startup", false);
  tv::log::warn(tv::log::kShellTarget, "MIDI subsystem init failed: {}", "no devices");
  // The hook is cleared before seen is compared, so no later record can reach the vector.
  tv::log::set_hook(nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"MIDI refresh begin source=startup include_ble=false",
                                            "MIDI subsystem init failed: no devices"}));
  std::ifstream in(dir / "Tovalune.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[tovalune_desktop_lib::tv_midi_input][info] MIDI refresh begin"), std::string::npos);
  EXPECT_NE(text.str().find("[tovalune_desktop_lib][warning] MIDI subsystem init failed: no devices"),
            std::string::npos);
  // Debug and trace sit below Info, so neither reaches the file nor the hook.
  EXPECT_EQ(text.str().find("debug record"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
