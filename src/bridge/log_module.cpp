/*
 * Registers one command that writes a log record sent by the page. It checks the level and the
 * message, maps level 1..5 onto the shell's log levels through kLevels, and tags the record with
 * the target "webview" plus an optional location.
 */
#include "bridge/modules.hpp"
#include "common/log.hpp"

namespace tv {

namespace {

// The page's levels 1..5 are trace, debug, info, warn, error.
constexpr log::Level kLevels[] = {log::Level::Trace, log::Level::Debug, log::Level::Info, log::Level::Warn,
                                  log::Level::Error};

Reply write_record(const nlohmann::json& p) {
  auto level = u32_arg("plugin:log|log", p, "level");
  if (!level) return fail(level.error());
  // This check runs before kLevels is indexed, so *level - 1 stays in 0..4; for example, level 4
  // picks Warn.
  if (*level < 1 || *level > 5) return fail("invalid log level " + std::to_string(*level) + ": expected 1 to 5");
  auto message = text_arg("plugin:log|log", p, "message");
  if (!message) return fail(message.error());
  auto location = p.value("location", nlohmann::json());
  std::string target = "webview";
  // An absent, non-string or empty location leaves the target as plain "webview"; "main.js" gives
  // "webview:main.js".
  if (location.is_string() && !location.get<std::string>().empty()) target += ":" + location.get<std::string>();
  log::write(kLevels[*level - 1], target, *message);
  return JsonText{"null"};
}

}  // namespace

void add_log_module(ModuleTable& table) { table["plugin:log|log"] = answer_now(write_record); }

}  // namespace tv
