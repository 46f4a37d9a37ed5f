#pragma once
// Leveled log records with a target, written to standard output and to a size-limited log file.
#include <filesystem>
#include <string_view>

#include <spdlog/fmt/fmt.h>

namespace tv::log {

enum class Level { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4 };

inline constexpr std::string_view kShellTarget = "tovalune_desktop_lib";
inline constexpr std::string_view kMidiTarget = "tovalune_desktop_lib::tv_midi_input";
inline constexpr std::size_t kLogFileLimitBytes = 40'000;

// Sets up the two sinks: standard output and <folder>/<app_name>.log. Safe to call once; records before it go to
// standard output only.
void init(const std::filesystem::path& folder, std::string_view app_name, Level max_level);
void set_max_level(Level level);
bool enabled(Level level);
void write(Level level, std::string_view target, std::string_view message);

template <class... A>
void info(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Info)) write(Level::Info, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Warn)) write(Level::Warn, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Error)) write(Level::Error, target, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void debug(std::string_view target, fmt::format_string<A...> f, A&&... a) {
  if (enabled(Level::Debug)) write(Level::Debug, target, fmt::format(f, std::forward<A>(a)...));
}

// Tests capture records through a hook; it sees every record that passes the level. Once set_hook returns, the
// former hook runs no more on any thread. A hook must not log.
using Hook = void (*)(Level, std::string_view target, std::string_view message, void* user);
void set_hook(Hook hook, void* user);

}  // namespace tv::log
