/*
 * Builds the fixed permission table. Every command key in the list receives the same four grants:
 * one for pages the program serves itself and one for each remote origin pattern, all bound to the
 * window and web view labelled "main". The remote origins are compiled into scheme, host and port
 * by compile_url_pattern while the table is built, and a pattern that fails to compile throws. The
 * opener gets one global scope of URL patterns, while denials and per-command scopes stay empty.
 */
#include "context/acl_resolved.hpp"

#include <charconv>
#include <stdexcept>

#include "context/app_config.hpp"

namespace tv {

namespace {

// Each key is "plugin:", a module name, "|" and a command name. build_acl_resolved gives every key
// listed here its own copy of the same grants, so adding a key permits that command under those
// grants.
constexpr std::string_view kAllowedKeys[] = {
    "plugin:app|bundle_type",
    "plugin:app|host_version",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|version",
    "plugin:dialog|open",
    "plugin:dialog|save",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:log|log",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:store|clear",
    "plugin:store|delete",
    "plugin:store|entries",
    "plugin:store|get",
    "plugin:store|get_store",
    "plugin:store|has",
    "plugin:store|keys",
    "plugin:store|length",
    "plugin:store|load",
    "plugin:store|reload",
    "plugin:store|reset",
    "plugin:store|save",
    "plugin:store|set",
    "plugin:store|values",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|title",
};

// The development server's own origin comes from the configured development URL.
constexpr std::string_view kRemoteOrigins[] = {kAppConfiguration.development_url, "http://localhost:*",
                                               "http://127.0.0.1:*"};

// Allow entries for the opener's global scope, each stored as the JSON object {"url": pattern}.
constexpr std::string_view kOpenerScope[] = {"mailto:*", "tel:*", "http://*", "https://*"};
// Grants apply only to this window and web view label, which matches the configured window's label
// and the default labels of a Caller.
constexpr std::string_view kMainLabel = "main";

// No scope_id means the grant carries no command-specific scope; the opener's URL patterns sit in
// global_scopes instead.
AclGrant grant(AclContext context) {
  return AclGrant{.context = std::move(context),
                  .window_patterns = {std::string(kMainLabel)},
                  .webview_patterns = {std::string(kMainLabel)},
                  .scope_id = std::nullopt};
}

std::vector<AclGrant> grants() {
  std::vector<AclGrant> out;
  // One local grant plus one per remote origin, 1 + 3 = 4.
  out.reserve(4);
  out.push_back(grant(AclContext{.local = true, .url_pattern = std::nullopt}));
  for (auto origin : kRemoteOrigins) {
    auto pattern = compile_url_pattern(origin);
    // Throwing here fails the whole table build, since build_acl_resolved calls grants() for every
    // key.
    if (!pattern) throw std::invalid_argument("URL pattern does not compile: " + std::string(origin));
    out.push_back(grant(AclContext{.local = false, .url_pattern = std::move(pattern)}));
  }
  return out;
}

}  // namespace

std::span<const std::string_view> acl_allowed_keys() { return kAllowedKeys; }
std::span<const std::string_view> acl_remote_origins() { return kRemoteOrigins; }

std::optional<UrlPattern> compile_url_pattern(std::string_view text) {
  auto sep = text.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  UrlPattern p{.text = std::string(text), .scheme = std::string(text.substr(0, sep)), .host = {}, .port = {}};
  std::string_view rest = text.substr(sep + 3);
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    auto path = rest.substr(slash);
    if (path != "/" && path != "/*") return std::nullopt;
    rest = rest.substr(0, slash);
  }
  auto colon = rest.rfind(':');
  p.host = std::string(rest.substr(0, colon));
  if (p.host.empty()) return std::nullopt;
  if (colon == std::string_view::npos) {
    p.port = p.scheme == "https" ? 443 : 80;
    return p;
  }
  auto port = rest.substr(colon + 1);
  if (port == "*") return p;
  std::uint16_t number = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  // An empty port, trailing characters or a value above 65535 make from_chars fail or stop early,
  // so the pattern is refused.
  if (ec != std::errc{} || end != port.data() + port.size()) return std::nullopt;
  p.port = number;
  return p;
}

AclResolved build_acl_resolved() {
  AclResolved table;
  // grants() runs once per key and recompiles the origin patterns each time, so no two keys share
  // a grant vector.
  for (auto key : kAllowedKeys) table.allowed.insert_or_assign(std::string(key), grants());
  AclScope opener;
  for (auto url : kOpenerScope) opener.allow.push_back({{"url", std::string(url)}});
  table.global_scopes.emplace("opener", std::move(opener));
  table.check_app_commands = false;
  return table;
}

}  // namespace tv
