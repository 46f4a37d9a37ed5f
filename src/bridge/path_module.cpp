/*
 * Registers every row of kCommands under "plugin:path|<name>", with each handler bound to the
 * shared Folders reference. Each body reads its arguments, calls a rule from path_rules and
 * replies with the result as a JSON string; is_absolute replies with a JSON boolean instead.
 * resolve_directory maps a numeric base code to a folder and may append a sub-path. Folders is
 * captured by reference, so it must outlive the table.
 */
#include <glib.h>

#include <filesystem>

#include "bridge/modules.hpp"
#include "bridge/path_rules.hpp"

namespace tv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kModule = "plugin:path|";

// Rejects a missing or non-array `paths` and any non-string element; an empty array is accepted
// and gives an empty list.
Result<std::vector<std::string>> paths_arg(std::string_view cmd, const nlohmann::json& payload) {
  auto it = payload.is_object() ? payload.find("paths") : payload.end();
  if (it == payload.end() || !it->is_array()) {
    return fail("invalid args `paths` for command `" + std::string(cmd) + "`: expected a sequence of strings");
  }
  std::vector<std::string> out;
  for (const auto& p : *it) {
    if (!p.is_string()) return fail("invalid args `paths` for command `" + std::string(cmd) + "`: expected strings");
    out.push_back(p.get<std::string>());
  }
  return out;
}

JsonText text_reply(const std::string& text) { return json_string(text); }

using PathBody = Reply (*)(const Folders&, const nlohmann::json&);

Reply resolve_directory(const Folders& folders, const nlohmann::json& p) {
  auto code = u32_arg("plugin:path|resolve_directory", p, "directory");
  if (!code) return fail(code.error());
  auto base = base_directory(*code, folders);
  if (!base) return fail(base.error());
  auto sub = p.value("path", nlohmann::json());
  // A non-empty string `path` is joined with the filesystem operator, so an absolute one replaces
  // the base. For example, code 21 (Home) with "a/b" replies with the home folder followed by
  // /a/b.
  if (sub.is_string() && !sub.get<std::string>().empty()) return text_reply((*base / sub.get<std::string>()).string());
  return text_reply(base->string());
}

// The shape shared by the single-path commands: read `path`, apply the rule, and pass on its error
// text or its result.
Reply one_path(const nlohmann::json& p, std::string_view cmd, Result<std::string> (*rule)(const std::string&)) {
  auto path = text_arg(cmd, p, "path");
  if (!path) return fail(path.error());
  auto out = rule(*path);
  if (!out) return fail(out.error());
  return text_reply(*out);
}

Reply basename(const Folders&, const nlohmann::json& p) {
  auto path = text_arg("plugin:path|basename", p, "path");
  if (!path) return fail(path.error());
  auto ext = p.value("ext", nlohmann::json());
  // A missing or non-string `ext` means no suffix is stripped.
  auto out = path_basename(*path, ext.is_string() ? ext.get<std::string>() : std::string());
  if (!out) return fail(out.error());
  return text_reply(*out);
}
Reply dirname(const Folders&, const nlohmann::json& p) { return one_path(p, "plugin:path|dirname", path_dirname); }
Reply extname(const Folders&, const nlohmann::json& p) { return one_path(p, "plugin:path|extname", path_extname); }
Reply normalize(const Folders&, const nlohmann::json& p) {
  return one_path(p, "plugin:path|normalize", path_normalize);
}
Reply is_absolute(const Folders&, const nlohmann::json& p) {
  auto path = text_arg("plugin:path|is_absolute", p, "path");
  if (!path) return fail(path.error());
  // Only the form of the text is tested, not whether the path exists.
  return to_json_text(nlohmann::json(fs::path(*path).is_absolute()));
}
Reply join(const Folders&, const nlohmann::json& p) {
  auto paths = paths_arg("plugin:path|join", p);
  if (!paths) return fail(paths.error());
  return text_reply(path_join(*paths));
}
Reply resolve(const Folders&, const nlohmann::json& p) {
  auto paths = paths_arg("plugin:path|resolve", p);
  if (!paths) return fail(paths.error());
  return text_reply(path_resolve(*paths));
}

// One row per command: the name after the module prefix and the body to run.
struct PathCommand {
  std::string_view name;
  PathBody body;
};
constexpr PathCommand kCommands[] = {
    {"resolve_directory", resolve_directory},
    {"basename", basename},
    {"dirname", dirname},
    {"extname", extname},
    {"normalize", normalize},
    {"is_absolute", is_absolute},
    {"join", join},
    {"resolve", resolve},
};

}  // namespace

void add_path_module(ModuleTable& table, const Folders& folders) {
  for (const auto& c : kCommands) {
    // Each handler copies its body pointer but shares folders by reference.
    table[std::string(kModule) + std::string(c.name)] =
        answer_now([&folders, body = c.body](const nlohmann::json& p) { return body(folders, p); });
  }
}

}  // namespace tv
