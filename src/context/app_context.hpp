#pragma once
// Everything fixed about the program when it is built, assembled once at start-up on its own thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/acl_authority.hpp"
#include "context/app_config.hpp"
#include "context/embedded_assets.hpp"

namespace tv {

struct IconImage {
  std::span<const std::uint8_t> rgba;  // refers to constant data
  std::uint32_t width;
  std::uint32_t height;
};

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;
};

// Parses "MAJOR.MINOR.PATCH[-pre][+build]"; throws std::invalid_argument on anything else.
SemVer parse_semver(std::string_view text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct AppContext {
  const AppConfiguration* config;
  EmbeddedAssetValue assets;
  std::optional<IconImage> default_window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
  PackageInfo package_info;
  // The permission authority with the module manifests and the resolved table.
  std::shared_ptr<const AclAuthority> acl;
  // Host scripts run before the page's first script, in order.
  std::vector<std::string_view> global_api_scripts;
};

IconImage default_window_icon();

AppContext build_app_context(EmbeddedAssetValue assets);
// The one caller of build_app_context; runs on the context-creation thread.
AppContext context_builder_entry(EmbeddedAssetValue assets);

using ContextBuilder = std::function<AppContext(EmbeddedAssetValue)>;
inline constexpr std::size_t kContextThreadStackBytes = 8u * 1024u * 1024u;
inline constexpr int kContextFailureExitCode = 101;

// Runs `builder` on a named thread with an 8 MiB stack and waits for it. A fault there writes one line to standard
// error and ends the process with exit code 101; a thread that cannot be created is fatal too.
AppContext build_context_on_thread(EmbeddedAssetValue assets, const ContextBuilder& builder = context_builder_entry);

}  // namespace tv
