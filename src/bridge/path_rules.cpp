/*
 * Implements the path module's rules over text paths. base_directory looks a code up in kBases and
 * resolves it from GLib's user folders, environment variables or the application's Folders. The
 * helpers build basename, dirname, extension, normalize, join and resolve on std::filesystem's
 * lexical operations. Most of them first drop trailing slashes with without_trailing_separators,
 * so "a/b/" is treated like "a/b". Failures come back as Result errors whose texts reach the page.
 */
#include "bridge/path_rules.hpp"

#include <glib.h>

#include <cstdlib>

namespace tv {

namespace fs = std::filesystem;

namespace {

// g_get_user_special_dir can return null for a folder that is not configured; the empty path then
// makes base_directory report that folder as not set.
fs::path special(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  return dir ? fs::path(dir) : fs::path();
}
fs::path env_or(const char* name, const fs::path& fallback) {
  const char* v = std::getenv(name);
  // An unset or empty variable gives the fallback, so Runtime (22) with no XDG_RUNTIME_DIR becomes
  // an empty path and therefore an error.
  return v && *v ? fs::path(v) : fallback;
}
fs::path home() { return g_get_home_dir(); }

using Base = fs::path (*)(const Folders&);

struct BaseDirectory {
  std::uint32_t code;
  std::string_view name;
  Base resolve;
};

// The codes match the list in path_rules.hpp. Data and LocalData both resolve to the user data
// folder. AppLog stays empty when the application's local data folder is unset, rather than
// becoming a bare "logs".
constexpr BaseDirectory kBases[] = {
    {1, "Audio", [](const Folders&) { return special(G_USER_DIRECTORY_MUSIC); }},
    {2, "Cache", [](const Folders&) { return fs::path(g_get_user_cache_dir()); }},
    {3, "Config", [](const Folders&) { return fs::path(g_get_user_config_dir()); }},
    {4, "Data", [](const Folders&) { return fs::path(g_get_user_data_dir()); }},
    {5, "LocalData", [](const Folders&) { return fs::path(g_get_user_data_dir()); }},
    {6, "Document", [](const Folders&) { return special(G_USER_DIRECTORY_DOCUMENTS); }},
    {7, "Download", [](const Folders&) { return special(G_USER_DIRECTORY_DOWNLOAD); }},
    {8, "Picture", [](const Folders&) { return special(G_USER_DIRECTORY_PICTURES); }},
    {9, "Public", [](const Folders&) { return special(G_USER_DIRECTORY_PUBLIC_SHARE); }},
    {10, "Video", [](const Folders&) { return special(G_USER_DIRECTORY_VIDEOS); }},
    {11, "Resource", [](const Folders& f) { return f.resource; }},
    {12, "Temp", [](const Folders&) { return fs::path(g_get_tmp_dir()); }},
    {13, "AppConfig", [](const Folders&) { return fs::path(g_get_user_config_dir()) / kAppIdentifier; }},
    {14, "AppData", [](const Folders& f) { return f.app_data; }},
    {15, "AppLocalData", [](const Folders& f) { return f.local_data; }},
    {16, "AppCache", [](const Folders&) { return fs::path(g_get_user_cache_dir()) / kAppIdentifier; }},
    {17, "AppLog", [](const Folders& f) { return f.local_data.empty() ? f.local_data : f.local_data / "logs"; }},
    {18, "Desktop", [](const Folders&) { return special(G_USER_DIRECTORY_DESKTOP); }},
    {19, "Executable", [](const Folders&) { return env_or("XDG_BIN_HOME", home() / ".local" / "bin"); }},
    {20, "Font", [](const Folders&) { return fs::path(g_get_user_data_dir()) / "fonts"; }},
    {21, "Home", [](const Folders&) { return home(); }},
    {22, "Runtime", [](const Folders&) { return env_or("XDG_RUNTIME_DIR", fs::path()); }},
    {23, "Template", [](const Folders&) { return special(G_USER_DIRECTORY_TEMPLATES); }},
};

// At least one character is kept, so "/" stays "/" while "a//" becomes "a".
std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

Result<fs::path> base_directory(std::uint32_t code, const Folders& folders) {
  for (const auto& b : kBases) {
    if (b.code != code) continue;
    fs::path dir = b.resolve(folders);
    if (dir.empty()) return fail("unknown path: the " + std::string(b.name) + " folder is not set on this system");
    return dir;
  }
  return fail("unknown base directory code: " + std::to_string(code));
}

Result<std::string> path_basename(const std::string& path, const std::string& ext) {
  std::string name = fs::path(without_trailing_separators(path)).filename().string();
  // An empty input and the filename of "/" both come out empty here, and both are rejected.
  if (name.empty() || name == "/") return fail("Could not get the basename");
  if (!ext.empty()) {
    std::string dotted = ext.front() == '.' ? ext : "." + ext;
    // The extension matches with or without its leading dot, and only when it is shorter than the
    // name. "notes.txt" with "txt" gives "notes", but ".txt" with "txt" stays ".txt".
    if (name.size() > dotted.size() && name.ends_with(dotted)) name.resize(name.size() - dotted.size());
  }
  return name;
}

Result<std::string> path_dirname(const std::string& path) {
  fs::path p(without_trailing_separators(path));
  // A bare name such as "file" has no parent, and a root is its own parent; both fail.
  if (!p.has_parent_path() || p.parent_path() == p) return fail("Could not get the parent directory");
  return p.parent_path().string();
}

Result<std::string> path_extname(const std::string& path) {
  std::string ext = fs::path(without_trailing_separators(path)).extension().string();
  // extension() keeps the dot, so a lone "." (from "file.") is too short and fails; "a.tar.gz"
  // gives "gz".
  if (ext.size() < 2) return fail("Could not get the extension");
  return ext.substr(1);
}

Result<std::string> path_normalize(const std::string& path) {
  if (path.empty()) return std::string(".");
  std::string out = fs::path(path).lexically_normal().string();
  // An empty normalized result is also reported as ".".
  return out.empty() ? std::string(".") : out;
}

std::string path_join(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& p : paths) {
    // Empty parts are skipped so they add no extra slash; ["a", "", "../b"] joins to "a/../b" and
    // normalizes to "b".
    if (p.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += p;
  }
  auto text = fs::path(joined).lexically_normal().string();
  // Normalizing keeps a trailing slash, as with "a/b/", and it is removed here; a join of nothing
  // gives ".".
  return text.empty() ? "." : without_trailing_separators(text);
}

std::string path_resolve(const std::vector<std::string>& paths) {
  std::error_code ec;
  // If the working folder cannot be read, out starts empty and the result is built from the parts
  // alone.
  fs::path out = fs::current_path(ec);
  for (const auto& p : paths) {
    if (!p.empty()) out /= p;  // an absolute part replaces what came before
  }
  return without_trailing_separators(out.lexically_normal().string());
}

}  // namespace tv
