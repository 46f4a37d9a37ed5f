/*
 * Builds the folder set for this process. The per-user data folder comes from the XDG rules, the
 * executable's folder from the /proc/self/exe link, and the resources folder is fixed when the
 * program is built.
 */
#include "common/folders.hpp"

#include <cstdlib>

namespace tv {

std::filesystem::path executable_folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current working folder is used instead. If that also fails,
  // ec is set and an empty path comes back.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

namespace {
// XDG_DATA_HOME when it is an absolute path, else HOME/.local/share; empty (an unknown folder) without either.
std::filesystem::path user_data_home() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return xdg;
  }
  const char* home = std::getenv("HOME");
  if (!home || !std::filesystem::path(home).is_absolute()) return {};
  return std::filesystem::path(home) / ".local" / "share";
}
}  // namespace

Folders default_folders() {
  auto home = user_data_home();
  // A home that cannot be found stays empty rather than becoming the relative path kAppIdentifier.
  auto local = home.empty() ? home : home / kAppIdentifier;
  return Folders{
      .local_data = local,
      .app_data = local,
      .resource = executable_folder(),
      .build_root = std::filesystem::path(TOVALUNE_SOURCE_ROOT) / "resources",
  };
}

}  // namespace tv
