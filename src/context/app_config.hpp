/*
 * Holds the program's compile-time settings as one constexpr aggregate whose string fields view
 * string literals, so kAppConfiguration lives for the whole run and AppContext can keep a plain
 * pointer to it. Other code reads it directly: the development URL becomes a remote permission
 * origin, and the version string is parsed at start-up.
 */
#pragma once
// The compiled-in configuration: identity, the one window, the asset-protocol scope.
#include <array>
#include <optional>
#include <string_view>

namespace tv {

struct WindowConfig {
  std::string_view label;
  bool create;
  std::string_view url;
  bool drag_drop_enabled;
  bool center;
  double width;
  double height;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool resizable;
  bool maximizable;
  bool minimizable;
  bool closable;
  std::string_view title;
  bool fullscreen;
  bool focus;
  bool transparent;
  bool maximized;
  bool visible;
  bool decorations;
  bool always_on_top;
  bool skip_taskbar;
  bool incognito;  // false: local storage and IndexedDB survive a restart
  bool zoom_hotkeys_enabled;
  bool javascript_disabled;
};

struct SecuritySettings {
  std::optional<std::string_view> content_security_policy;
  bool freeze_object_prototype;
  // The $RESOURCE and $APPLOCALDATA roots correspond to the two paths built by asset_scope_roots.
  std::array<std::string_view, 2> asset_protocol_scope;
};

struct AppConfiguration {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  // There is one window, and its label must stay "main" for the permission grants, which are bound
  // to that label, to apply to it.
  std::array<WindowConfig, 1> windows;
  SecuritySettings security;
  bool offer_global_host_object;
  std::string_view development_url;
  std::string_view page_folder;
  std::string_view icon;
};

// The version must have the form MAJOR.MINOR.PATCH. Otherwise parse_semver throws during context
// creation and the process exits with code 101.
inline constexpr AppConfiguration kAppConfiguration{
    .product_name = "Tovalune",
    .version = "0.1.1",
    .identifier = "com.tovalune.app",
    .windows = {WindowConfig{
        .label = "main",
        .create = true,
        .url = "index.html",
        .drag_drop_enabled = true,
        .center = false,
        .width = 800,
        .height = 600,
        .min_width = 1024,
        .min_height = 720,
        .resizable = true,
        .maximizable = true,
        .minimizable = true,
        .closable = true,
        .title = "Tovalune",
        .fullscreen = false,
        .focus = true,
        .transparent = false,
        .maximized = true,
        .visible = true,
        .decorations = true,
        .always_on_top = false,
        .skip_taskbar = false,
        .incognito = false,
        .zoom_hotkeys_enabled = false,
        .javascript_disabled = false,
    }},
    .security = {.content_security_policy = std::nullopt,
                 .freeze_object_prototype = false,
                 .asset_protocol_scope = {"$RESOURCE/**", "$APPLOCALDATA/tovalune-cache/**"}},
    .offer_global_host_object = true,
    .development_url = "http://localhost:1420/",
    .page_folder = "../dist",
    .icon = "icons/tovalune.ico",
};

}  // namespace tv
