/*
 * Keeps one shared spdlog logger behind a mutex and filters records by an atomic level before any
 * lock is taken. Until init runs, the first write builds a logger that writes to standard output
 * only; init replaces it with one writing to standard output and a rotating file. Each record goes
 * to the logger and then to the optional hook. A second mutex makes set_hook wait until any
 * running call of the old hook has finished.
 */
#include "common/log.hpp"

#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace tv::log {
namespace {

// Stored as an int so that enabled can compare a Level without locking. A record passes when its
// level is at least this value, so Warn (3) passes a threshold of Info (2).
std::atomic<int> g_level{static_cast<int>(Level::Info)};
std::mutex g_mutex;
std::mutex g_hook_call_mutex;
std::shared_ptr<spdlog::logger> g_logger;
Hook g_hook = nullptr;
void* g_hook_user = nullptr;

spdlog::level::level_enum to_spd(Level level) {
  switch (level) {
    case Level::Trace: return spdlog::level::trace;
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> logger_locked() {
  if (!g_logger) {
    g_logger = std::make_shared<spdlog::logger>("tovalune", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    g_logger->set_pattern("[%Y-%m-%d][%H:%M:%S]%v");
    // The logger itself accepts everything; all filtering happens in enabled against g_level.
    g_logger->set_level(spdlog::level::trace);
  }
  return g_logger;
}

}  // namespace

void init(const std::filesystem::path& folder, std::string_view app_name, Level max_level) {
  std::lock_guard lock(g_mutex);
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  try {
    auto file = folder / (std::string(app_name) + ".log");
    // With one backup file the log keeps the current file and one rotated file. If creating the
    // file sink throws, logging continues to standard output only.
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kLogFileLimitBytes, 1));
  } catch (const spdlog::spdlog_ex& e) {
    fmt::print(stderr, "log file unavailable: {}\n", e.what());
  }
  g_logger = std::make_shared<spdlog::logger>("tovalune", sinks.begin(), sinks.end());
  g_logger->set_pattern("[%Y-%m-%d][%H:%M:%S]%v");
  g_logger->set_level(spdlog::level::trace);
  // Flushing after every record puts each record into the file as soon as it is written.
  g_logger->flush_on(spdlog::level::trace);
  g_level = static_cast<int>(max_level);
}

void set_max_level(Level level) { g_level = static_cast<int>(level); }

bool enabled(Level level) { return static_cast<int>(level) >= g_level.load(); }

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  // The logger and hook are copied under the lock and used outside it, so a slow sink does not
  // hold up init or set_hook.
  std::shared_ptr<spdlog::logger> logger;
  Hook hook;
  void* user;
  {
    std::lock_guard lock(g_mutex);
    logger = logger_locked();
    hook = g_hook;
    user = g_hook_user;
  }
  logger->log(to_spd(level), "[{}][{}] {}", target, spdlog::level::to_string_view(to_spd(level)), message);
  if (!hook) return;
  // Held while the hook runs, so that once set_hook returns no thread still calls the hook it replaced (whose
  // `user` may be gone). A hook must therefore not log.
  std::lock_guard calling(g_hook_call_mutex);
  {
    std::lock_guard lock(g_mutex);
    // Checks again under the lock: if set_hook replaced the hook while this thread waited for the
    // call mutex, the old hook is skipped.
    if (g_hook != hook || g_hook_user != user) return;
  }
  hook(level, target, message, user);
}

void set_hook(Hook hook, void* user) {
  std::lock_guard calling(g_hook_call_mutex);
  std::lock_guard lock(g_mutex);
  g_hook = hook;
  g_hook_user = user;
}

}  // namespace tv::log
