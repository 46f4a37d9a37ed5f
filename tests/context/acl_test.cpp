/*
 * Tests the built-in permission model. build_acl_manifests gives one manifest per module, holding
 * its permissions and a default set. expand_reference turns a reference such as "core:default" or
 * "dialog:allow-open" into commands. build_acl_resolved gathers the main window's grants into a
 * table keyed "plugin:module|command". AclAuthority::built_in checks a command and its caller
 * against that table, and glob_match is tested on its own. All the tests read one shared set of
 * manifests.
 */
#include <gtest/gtest.h>

#include <set>

#include "context/acl_authority.hpp"
#include "context/acl_manifests.hpp"
#include "context/acl_resolved.hpp"

namespace tv {
namespace {

// Built on the first call and kept for the whole run; every test reads the same object, so no test
// may change it.
const AclManifests& manifests() {
  static const AclManifests m = build_acl_manifests();
  return m;
}

// Returns the keys in the map's iteration order, and the expected lists below are written sorted
// by key.
std::vector<std::string> keys_of(const auto& map) {
  std::vector<std::string> out;
  for (const auto& [k, v] : map) out.push_back(k);
  return out;
}

// Fails the test when the reference does not expand or when any expanded command is a denial. It
// names each command the way the resolved table does: module "window" with command "close" gives
// "plugin:window|close".
std::set<std::string> expanded_keys(std::string_view reference) {
  auto expanded = expand_reference(manifests(), reference);
  EXPECT_TRUE(expanded.ok()) << expanded.error();
  std::set<std::string> out;
  for (const auto& c : *expanded) {
    EXPECT_TRUE(c.allowed) << c.command;
    out.insert("plugin:" + c.module + "|" + c.command);
  }
  return out;
}

TEST(AclManifests, HoldTheFourteenModulesInKeyOrder) {
  EXPECT_EQ(keys_of(manifests()), (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                                            "core:path", "core:resources", "core:tray", "core:webview",
                                                            "core:window", "dialog", "log", "opener", "store"}));
}

TEST(AclManifests, EachModuleHasAnAllowAndADenyPerCommandAndItsDefaultSet) {
  struct Case {
    const char* key;
    std::size_t permissions;
    std::size_t default_members;
  };
  // Most counts are even, one allow and one deny per command. "core" has no permissions of its
  // own, only a default set. The odd count for "opener" matches its one permission that names no
  // command and carries only a scope, checked further down.
  const Case cases[] = {{"core", 0, 9},           {"core:app", 28, 7},   {"core:event", 8, 4},
                        {"core:image", 10, 5},    {"core:menu", 44, 22}, {"core:path", 16, 8},
                        {"core:resources", 2, 1}, {"core:tray", 22, 11}, {"core:webview", 36, 4},
                        {"core:window", 152, 26}, {"dialog", 10, 5},     {"log", 2, 1},
                        {"opener", 7, 3},         {"store", 28, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const AclManifest& m = manifests().at(c.key);
    EXPECT_EQ(m.permissions.size(), c.permissions);
    ASSERT_TRUE(m.default_set);
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_EQ(m.default_set->members.size(), c.default_members);
    EXPECT_TRUE(m.sets.empty());
    EXPECT_FALSE(m.scope_schema);
    // "default" is reached only through default_set and is never stored as a permission.
    EXPECT_EQ(m.permissions.count("default"), 0u);
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(id, p.identifier);
      EXPECT_FALSE(p.description);
      EXPECT_FALSE(p.version);
      EXPECT_FALSE(p.platforms);
      // A permission names at most one command, on one side only. Zero is allowed, as for a
      // permission that carries only a scope.
      EXPECT_LE(p.allowed_commands.size() + p.denied_commands.size(), 1u) << id;
    }
  }
}

TEST(AclManifests, IdentifiersFollowTheCommandNames) {
  const auto& window = manifests().at("core:window");
  // An identifier is the command name with its underscores turned into hyphens and an allow- or
  // deny- prefix. For example, set_visible_on_all_workspaces becomes
  // allow-set-visible-on-all-workspaces.
  const AclPermission& deny_close = window.permissions.at("deny-close");
  EXPECT_EQ(deny_close.denied_commands, std::vector<std::string>{"close"});
  EXPECT_TRUE(deny_close.allowed_commands.empty());
  EXPECT_EQ(window.permissions.at("allow-set-visible-on-all-workspaces").allowed_commands,
            std::vector<std::string>{"set_visible_on_all_workspaces"});
  EXPECT_EQ(manifests().at("core:menu").permissions.at("allow-set-as-help-menu-for-nsapp").allowed_commands,
            std::vector<std::string>{"set_as_help_menu_for_nsapp"});
  EXPECT_EQ(manifests().at("opener").permissions.at("deny-reveal-item-in-dir").denied_commands,
            std::vector<std::string>{"reveal_item_in_dir"});
  // The same identifier appears in several modules, and each one maps to the same command name
  // inside its own module.
  for (const char* key : {"core:menu", "core:tray", "core:window"}) {
    EXPECT_EQ(manifests().at(key).permissions.at("allow-set-icon").allowed_commands,
              std::vector<std::string>{"set_icon"});
  }
  auto tray = keys_of(manifests().at("core:tray").permissions);
  auto pos = [&](const char* id) { return std::find(tray.begin(), tray.end(), id) - tray.begin(); };
  // This is plain string order: "allow-set-icon" is a prefix of the template variant, so it comes
  // first, and 'i' sorts before 'm'.
  EXPECT_LT(pos("allow-set-icon"), pos("allow-set-icon-as-template"));
  EXPECT_LT(pos("allow-set-icon-as-template"), pos("allow-set-menu"));
  EXPECT_TRUE(manifests().at("core").permissions.empty());
}

TEST(AclManifests, PluginDefaultSetsKeepTheirOrderAndTheOpenerScope) {
  // Default members keep their declared order rather than being sorted, which is why save comes
  // before open here.
  EXPECT_EQ(manifests().at("dialog").default_set->members,
            (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}));
  EXPECT_EQ(manifests().at("opener").default_set->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  const auto& store = manifests().at("store").default_set->members;
  EXPECT_EQ(std::vector<std::string>(store.begin(), store.begin() + 3),
            (std::vector<std::string>{"allow-load", "allow-get-store", "allow-set"}));
  const AclPermission& urls = manifests().at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allowed_commands.empty());
  EXPECT_TRUE(urls.denied_commands.empty());
  ASSERT_TRUE(urls.allowed_scope);
  EXPECT_EQ(urls.allowed_scope->size(), 4u);
  // The deny scope must be an empty optional, not an optional holding an empty list.
  EXPECT_FALSE(urls.denied_scope) << "absent, not an empty list";
}

TEST(AclResolved, CoreDefaultSetExpandsToExactlyTheCoreKeysOfTheTable) {
  std::set<std::string> core = expanded_keys("core:default");
  EXPECT_EQ(core.size(), 88u);
  std::set<std::string> table_core;
  for (auto key : acl_allowed_keys()) {
    std::string k(key);
    // "plugin:" is seven characters long. So "plugin:window|close" yields "window", and the key
    // counts as core because a "core:window" manifest exists.
    auto module = k.substr(7, k.find('|') - 7);
    if (manifests().count("core:" + module)) table_core.insert(k);
  }
  EXPECT_EQ(core, table_core);
  // The window module's default set grants no close command, so that key is absent from its
  // expansion.
  EXPECT_EQ(expanded_keys("core:window:default").count("plugin:window|close"), 0u);
}

TEST(AclResolved, TableIsTheGrantOfTheMainWindow) {
  // The main window's grant is the core default set, only open and save from the dialog module,
  // and the default sets of opener, store and log. The table must hold exactly the union of their
  // keys, 107 in all.
  std::set<std::string> granted = expanded_keys("core:default");
  for (const char* ref : {"dialog:allow-open", "dialog:allow-save", "opener:default", "store:default", "log:default"}) {
    auto more = expanded_keys(ref);
    granted.insert(more.begin(), more.end());
  }
  AclResolved table = build_acl_resolved();
  EXPECT_EQ(keys_of(table.allowed), std::vector<std::string>(granted.begin(), granted.end()));
  EXPECT_EQ(table.allowed.size(), 107u);
  for (const auto& [key, grants] : table.allowed) {
    // Each key is granted four times: first for local content, then once for each remote origin,
    // in the order acl_remote_origins lists them.
    ASSERT_EQ(grants.size(), 4u) << key;
    EXPECT_TRUE(grants[0].context.local);
    for (int i = 1; i < 4; ++i) {
      EXPECT_FALSE(grants[i].context.local);
      EXPECT_EQ(grants[i].context.url_pattern->text, acl_remote_origins()[i - 1]);
    }
    for (const auto& g : grants) {
      // Every grant is limited to window and webview patterns "main" and carries no scope of its
      // own.
      EXPECT_EQ(g.window_patterns, std::vector<std::string>{"main"});
      EXPECT_EQ(g.webview_patterns, std::vector<std::string>{"main"});
      EXPECT_FALSE(g.scope_id);
    }
  }
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_EQ(keys_of(table.global_scopes), std::vector<std::string>{"opener"});
  EXPECT_EQ(table.global_scopes.at("opener").allow.size(), 4u);
  EXPECT_TRUE(table.global_scopes.at("opener").deny.empty());
  EXPECT_FALSE(table.check_app_commands);
}

TEST(AclAuthority, AdmitsByCommandOriginAndLabel) {
  const AclAuthority authority = AclAuthority::built_in();
  // A default-constructed Caller is admitted for the granted dialog commands, so its defaults meet
  // the local grant.
  const Caller page{};
  // Remote callers are matched by origin. The path, query and fragment of this URL do not matter,
  // but https on localhost and a host that only begins with "localhost" are refused.
  const Caller dev{.local = false, .url = "http://localhost:1420/index.html?x#y"};
  const Caller vite{.local = false, .url = "http://localhost:5173/"};
  const Caller loopback{.local = false, .url = "http://127.0.0.1:9/a/b"};
  const Caller foreign{.local = false, .url = "https://example.com/"};
  const Caller tls_localhost{.local = false, .url = "https://localhost:1420/"};
  const Caller tricky{.local = false, .url = "http://localhost.example.com:80/"};
  const Caller other_labels{.local = true, .url = "", .window_label = "x", .webview_label = "y"};
  // Here the webview label is "main" though the window label is not, and the caller is still
  // admitted. With both labels foreign, the caller is refused.
  const Caller main_webview{.local = true, .url = "", .window_label = "x", .webview_label = "main"};
  struct Case {
    const char* command;
    const Caller* caller;
    bool admitted;
  };
  // The table is kept with check_app_commands false. Names without the "plugin:" form pass even
  // from a foreign origin or foreign labels, and an unknown module is refused like any command
  // that was not granted.
  const Case cases[] = {
      {"plugin:dialog|save", &page, true},
      {"plugin:dialog|open", &page, true},
      {"plugin:dialog|message", &page, false},
      {"plugin:dialog|ask", &page, false},
      {"plugin:dialog|confirm", &page, false},
      {"plugin:window|title", &page, true},
      {"plugin:window|set_title", &page, false},
      {"plugin:window|close", &page, false},
      {"plugin:app|version", &page, true},
      {"plugin:app|app_hide", &page, false},
      {"plugin:opener|open_path", &page, false},
      {"plugin:event|listen", &dev, true},
      {"plugin:event|listen", &vite, true},
      {"plugin:event|listen", &loopback, true},
      {"plugin:event|listen", &foreign, false},
      {"plugin:event|listen", &tls_localhost, false},
      {"plugin:event|listen", &tricky, false},
      {"plugin:event|listen", &other_labels, false},
      {"plugin:event|listen", &main_webview, true},
      {"tv_read_asset_text", &foreign, true},
      {"list_midi_input_devices", &other_labels, true},
      {"plugin:nothing|here", &page, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + c.caller->url);
    Status s = authority.admit(c.command, *c.caller);
    EXPECT_EQ(s.ok(), c.admitted);
    if (!c.admitted) {
      // Every refusal carries the same message, built from the command name.
      EXPECT_EQ(s.error(), "Command " + std::string(c.command) + " not allowed by ACL");
    }
  }
}

TEST(AclAuthority, OpenerScopeAdmitsMailTelephoneAndWebLinksOnly) {
  const AclAuthority authority = AclAuthority::built_in();
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {{"mailto:a@b.c", true},           {"tel:+331234", true},
                        {"http://example.com/a b", true}, {"https://example.com/?q=1", true},
                        {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
                        {"ftp://example.com", false},     {"httpx://example.com", false}};
  // The scheme is compared as a whole: "httpx" is refused though it begins with http, and a space
  // or a query in a web link does not matter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(authority.url_in_global_scope("opener", c.url), c.allowed);
  }
  // A module with no global scope admits no URL.
  EXPECT_FALSE(authority.url_in_global_scope("store", "https://example.com"));
}

TEST(AclAuthority, GlobPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // A pattern must cover the whole text: "*" matches any run, including an empty one, "?" matches
  // exactly one character, brackets match a range, and "!" inside them matches its complement.
  const Case cases[] = {{"main", "main", true},       {"main", "main2", false}, {"ma*", "main", true},
                        {"m?in", "main", true},       {"m?in", "min", false},   {"[a-m]ain", "main", true},
                        {"[!a-m]ain", "main", false}, {"*", "", true},          {"a*b*c", "axxbyyc", true},
                        {"a*b*c", "axxbyy", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match);
  }
}

}  // namespace
}  // namespace tv
