/*
 * Builds the built-in permission manifests from static tables. Each core and plugin module gets an
 * allow- and a deny- permission for every command, plus a default set of member identifiers. The
 * "core" manifest's default set groups the core modules' defaults, and the opener manifest also
 * gets a URL-scope permission. expand_reference turns a "key:identifier" reference into the
 * commands it allows or denies, descending through sets recursively.
 */
#include "context/acl_manifests.hpp"

#include <functional>
#include <initializer_list>
#include <string_view>

namespace tv {

namespace {

using Names = std::initializer_list<std::string_view>;

// One module's manifest key, its command names and the identifiers its default set lists.
struct ModuleTable {
  std::string_view key;
  Names commands;  // in identifier order
  // Identifiers relative to the module; expand_reference qualifies them with the module key.
  Names default_members;
};

// These keys carry the core: prefix, which module_name strips when expanded commands are recorded.
const ModuleTable kCoreModules[] = {
    {"core:app",
     {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers", "host_version",
      "identifier", "name", "register_listener", "remove_data_store", "remove_listener", "set_app_theme",
      "set_dock_visibility", "version"},
     {"allow-version", "allow-name", "allow-host-version", "allow-identifier", "allow-bundle-type",
      "allow-register-listener", "allow-remove-listener"}},
    {"core:event",
     {"emit", "emit_to", "listen", "unlisten"},
     {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
    {"core:image",
     {"from_bytes", "from_path", "new", "rgba", "size"},
     {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
    {"core:menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"},
     {"allow-new",
      "allow-append",
      "allow-prepend",
      "allow-insert",
      "allow-remove",
      "allow-remove-at",
      "allow-items",
      "allow-get",
      "allow-popup",
      "allow-create-default",
      "allow-set-as-app-menu",
      "allow-set-as-window-menu",
      "allow-text",
      "allow-set-text",
      "allow-is-enabled",
      "allow-set-enabled",
      "allow-set-accelerator",
      "allow-set-as-windows-menu-for-nsapp",
      "allow-set-as-help-menu-for-nsapp",
      "allow-is-checked",
      "allow-set-checked",
      "allow-set-icon"}},
    {"core:path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
     {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname", "allow-extname",
      "allow-basename", "allow-is-absolute"}},
    {"core:resources", {"close"}, {"allow-close"}},
    {"core:tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
     {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu", "allow-set-tooltip",
      "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path", "allow-set-icon-as-template",
      "allow-set-show-menu-on-left-click"}},
    {"core:webview",
     {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
      "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize", "set_webview_background_color",
      "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
      "webview_hide", "webview_position", "webview_show", "webview_size"},
     {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
    {"core:window",
     {"available_monitors",
      "center",
      "close",
      "create",
      "current_monitor",
      "cursor_position",
      "destroy",
      "get_all_windows",
      "hide",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "maximize",
      "minimize",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "request_user_attention",
      "scale_factor",
      "set_always_on_bottom",
      "set_always_on_top",
      "set_background_color",
      "set_badge_count",
      "set_badge_label",
      "set_closable",
      "set_content_protected",
      "set_cursor_grab",
      "set_cursor_icon",
      "set_cursor_position",
      "set_cursor_visible",
      "set_decorations",
      "set_effects",
      "set_enabled",
      "set_focus",
      "set_focusable",
      "set_fullscreen",
      "set_icon",
      "set_ignore_cursor_events",
      "set_max_size",
      "set_maximizable",
      "set_min_size",
      "set_minimizable",
      "set_overlay_icon",
      "set_position",
      "set_progress_bar",
      "set_resizable",
      "set_shadow",
      "set_simple_fullscreen",
      "set_size",
      "set_size_constraints",
      "set_skip_taskbar",
      "set_theme",
      "set_title",
      "set_title_bar_style",
      "set_visible_on_all_workspaces",
      "show",
      "start_dragging",
      "start_resize_dragging",
      "theme",
      "title",
      "toggle_maximize",
      "unmaximize",
      "unminimize"},
     {"allow-get-all-windows",    "allow-scale-factor",
      "allow-inner-position",     "allow-outer-position",
      "allow-inner-size",         "allow-outer-size",
      "allow-is-fullscreen",      "allow-is-minimized",
      "allow-is-maximized",       "allow-is-focused",
      "allow-is-decorated",       "allow-is-resizable",
      "allow-is-maximizable",     "allow-is-minimizable",
      "allow-is-closable",        "allow-is-visible",
      "allow-is-enabled",         "allow-title",
      "allow-current-monitor",    "allow-primary-monitor",
      "allow-monitor-from-point", "allow-available-monitors",
      "allow-cursor-position",    "allow-theme",
      "allow-is-always-on-top",   "allow-internal-toggle-maximize"}},
};

// Plugin keys are bare module names, so their permissions are referenced as, for example,
// dialog:allow-open.
const ModuleTable kPluginModules[] = {
    {"dialog",
     {"ask", "confirm", "message", "open", "save"},
     {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}},
    {"log", {"log"}, {"allow-log"}},
    {"opener",
     {"open_path", "open_url", "reveal_item_in_dir"},
     {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset", "save",
      "set", "values"},
     {"allow-load", "allow-get-store", "allow-set", "allow-get", "allow-has", "allow-delete", "allow-clear",
      "allow-reset", "allow-keys", "allow-values", "allow-entries", "allow-length", "allow-reload", "allow-save"}},
};

// Each member is a full reference: core:resources:default splits at its last colon into key
// core:resources and identifier default, so expanding core:default visits every listed module's
// default set.
constexpr std::string_view kCoreDefaultMembers[] = {
    "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default"};

// Scope entries for opener's allow-default-urls. scope_has matches them against a whole URL with
// glob_match.
constexpr std::string_view kOpenerDefaultUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

// Members are kept exactly as given; one without a colon is resolved later against the module that
// owns the set.
AclPermissionSet default_set(Names members) {
  AclPermissionSet set{.identifier = "default", .description = "", .members = {}};
  for (auto m : members) set.members.emplace_back(m);
  return set;
}

AclManifest manifest_of(const ModuleTable& table) {
  // No named sets are added, so only the default set and the per-command permissions resolve for
  // these modules.
  AclManifest manifest{
      .default_set = default_set(table.default_members), .permissions = {}, .sets = {}, .scope_schema = std::nullopt};
  for (auto command : table.commands) {
    AclPermission allow;
    // For set_focus this gives allow-set-focus, which admits that one command, and deny-set-focus,
    // which denies it.
    allow.identifier = permission_identifier("allow-", command);
    allow.allowed_commands = {std::string(command)};
    AclPermission deny;
    deny.identifier = permission_identifier("deny-", command);
    deny.denied_commands = {std::string(command)};
    // map::emplace keeps an existing entry, so if two commands mapped to the same identifier the
    // first would stay.
    manifest.permissions.emplace(allow.identifier, std::move(allow));
    manifest.permissions.emplace(deny.identifier, std::move(deny));
  }
  return manifest;
}

AclPermission opener_default_urls() {
  AclPermission p;
  p.identifier = "allow-default-urls";
  // The scope is set but empty here, then filled with one {"url": pattern} object per default URL,
  // the shape scope_has reads.
  p.allowed_scope = std::vector<nlohmann::json>{};
  for (auto url : kOpenerDefaultUrls) p.allowed_scope->push_back({{"url", std::string(url)}});
  return p;
}

// core:window becomes window; plugin keys stay as they are.
std::string module_name(std::string_view key) { return std::string(key.starts_with("core:") ? key.substr(5) : key); }

}  // namespace

// Underscores become dashes: prefix allow- and command remove_at give allow-remove-at.
std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  for (char c : command) id.push_back(c == '_' ? '-' : c);
  return id;
}

AclManifests build_acl_manifests() {
  AclManifests manifests;
  AclManifest core;
  // The core manifest has no permissions of its own; it only groups the core modules' default
  // sets.
  core.default_set = AclPermissionSet{.identifier = "default", .description = "", .members = {}};
  for (auto m : kCoreDefaultMembers) core.default_set->members.emplace_back(m);
  manifests.emplace("core", std::move(core));
  // emplace leaves an existing key alone, so a key repeated across the tables would keep its first
  // manifest.
  for (const auto& table : kCoreModules) manifests.emplace(table.key, manifest_of(table));
  for (const auto& table : kPluginModules) manifests.emplace(table.key, manifest_of(table));
  auto urls = opener_default_urls();
  // opener already exists from kPluginModules, so [] adds to that manifest. Its default set names
  // allow-default-urls, which resolves only because of this entry.
  manifests["opener"].permissions.emplace(urls.identifier, std::move(urls));
  return manifests;
}

Result<std::vector<ExpandedCommand>> expand_reference(const AclManifests& manifests, std::string_view reference) {
  // The last colon splits the key from the identifier: core:window:allow-title gives key
  // core:window and identifier allow-title. A reference without a colon fails.
  auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return fail("reference without a module key: " + std::string(reference));
  std::string key(reference.substr(0, colon));
  std::string id(reference.substr(colon + 1));
  auto manifest = manifests.find(key);
  if (manifest == manifests.end()) return fail("unknown manifest: " + key);
  const AclManifest& m = manifest->second;
  std::vector<ExpandedCommand> out;
  const AclPermissionSet* set = nullptr;
  // A named set called default is looked up next and replaces the built-in default set when
  // present.
  if (id == "default" && m.default_set) set = &*m.default_set;
  if (auto s = m.sets.find(id); s != m.sets.end()) set = &s->second;
  if (set) {
    for (const auto& member : set->members) {
      // A bare member is qualified with this set's key before recursion. A failing member stops
      // the whole expansion with that member's error.
      auto sub = expand_reference(manifests, member.find(':') == std::string::npos ? key + ":" + member : member);
      if (!sub) return sub;
      out.insert(out.end(), sub->begin(), sub->end());
    }
    return out;
  }
  // Not a set, so the identifier must name a permission. dialog:allow-open expands to the module
  // dialog, the command open and the flag true.
  auto p = m.permissions.find(id);
  if (p == m.permissions.end()) return fail("unknown permission: " + std::string(reference));
  // The flag is true for allowed commands and false for denied ones, and the module name has core:
  // removed.
  for (const auto& c : p->second.allowed_commands) out.push_back({module_name(key), c, true});
  for (const auto& c : p->second.denied_commands) out.push_back({module_name(key), c, false});
  return out;
}

}  // namespace tv
