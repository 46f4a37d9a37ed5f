#pragma once
// The permission data model: module manifests (what can be granted), the resolved table (what is granted) and the
// caller that a grant is tested against.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

struct AclPermission {
  std::optional<std::uint64_t> version;
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> allowed_scope;
  std::optional<std::vector<nlohmann::json>> denied_scope;
  std::optional<std::vector<std::string>> platforms;
};

struct AclPermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // "identifier" of this manifest, or "module-key:identifier"
};

struct AclManifest {
  std::optional<AclPermissionSet> default_set;
  std::map<std::string, AclPermission> permissions;
  std::map<std::string, AclPermissionSet> sets;
  std::optional<nlohmann::json> scope_schema;
};

using AclManifests = std::map<std::string, AclManifest>;

// Scheme, host and port of an origin pattern; the path, query and fragment of a matched URL are free.
struct UrlPattern {
  std::string text;
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;  // nothing: any port
};

struct AclContext {
  bool local = true;
  std::optional<UrlPattern> url_pattern;  // remote contexts only
};

struct AclGrant {
  AclContext context;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<std::uint64_t> scope_id;
};

struct AclScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct AclResolved {
  std::map<std::string, std::vector<AclGrant>> allowed;
  std::map<std::string, std::vector<AclGrant>> denied;
  std::map<std::uint64_t, AclScope> command_scopes;
  std::map<std::string, AclScope> global_scopes;
  bool check_app_commands = false;
};

// Who is calling: whether the page is served by the program itself, its URL, and the window and web view labels.
struct Caller {
  bool local = true;
  std::string url;
  std::string window_label = "main";
  std::string webview_label = "main";
};

}  // namespace tv
