#pragma once
// The progress records of a refresh or a Bluetooth LE scan. The page lists the devices every second or two while an
// instrument is connected, the polling thread every 3 s and the background scan every 15 s: a run that finds the
// list as it was is routine, and its records go out at Debug once the outcome is known, so that an idle program
// adds next to nothing to its 40,000-byte log. A run that is not routine, or that changed the list, writes them at
// Info.
#include <string>
#include <utility>
#include <vector>

#include "common/log.hpp"

namespace tv::midi_input {

class RefreshRecords {
 public:
  explicit RefreshRecords(bool routine) : routine_(routine) {}

  template <class... A>
  void add(fmt::format_string<A...> format, A&&... args) {
    if (!routine_) return log::info(log::kMidiTarget, format, std::forward<A>(args)...);
    if (log::enabled(log::Level::Info)) held_.push_back(fmt::format(format, std::forward<A>(args)...));
  }

  void finish(bool changed) {
    for (const auto& text : held_) log::write(changed ? log::Level::Info : log::Level::Debug, log::kMidiTarget, text);
    held_.clear();
  }

 private:
  bool routine_;
  std::vector<std::string> held_;
};

}  // namespace tv::midi_input
