/*
 * Decides access to commands from the resolved ACL table. A command is admitted when some grant in
 * the allowed table admits the caller and no grant in the denied table does. A grant admits a
 * caller by matching the local or remote context, the URL origin for remote callers, and a glob on
 * the window or webview label. glob_match is a backtracking matcher that uses element_matches and
 * class_contains for single characters. url_matches compares the scheme, the host and the
 * effective port, and global scopes test allow and deny lists of url entries.
 */
#include "context/acl_authority.hpp"

#include <charconv>

#include "context/acl_manifests.hpp"
#include "context/acl_resolved.hpp"

namespace tv {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

bool class_contains(std::string_view body, char c) {
  // A leading ! or ^ inverts the class: the hit result is flipped when negate is set.
  bool negate = !body.empty() && (body[0] == '!' || body[0] == '^');
  if (negate) body.remove_prefix(1);
  bool hit = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A range needs a character after the dash, so a trailing '-' is literal. With body "a-c", 'b'
    // falls in the range.
    if (i + 2 < body.size() && body[i + 1] == '-') {
      hit = hit || (c >= body[i] && c <= body[i + 2]);
      i += 2;
    } else {
      hit = hit || c == body[i];
    }
  }
  return hit != negate;
}

// Whether the pattern element at `p` matches `c`; `next` receives the index after the element.
bool element_matches(std::string_view pattern, std::size_t p, char c, std::size_t& next) {
  next = p + 1;
  if (pattern[p] == '?') return true;
  if (pattern[p] == '[') {
    // The search starts at p + 2, so a ']' right after '[' belongs to the class. Without a closing
    // bracket, '[' is matched literally.
    auto close = pattern.find(']', p + 2);
    if (close != std::string_view::npos) {
      next = close + 1;
      return class_contains(pattern.substr(p + 1, close - p - 1), c);
    }
  }
  return pattern[p] == c;
}

bool grant_admits(const AclGrant& grant, const Caller& caller) {
  // Local grants serve only local callers and remote grants only remote callers. A remote grant
  // without a URL pattern admits no caller.
  if (grant.context.local != caller.local) return false;
  if (!grant.context.local && !(grant.context.url_pattern && url_matches(*grant.context.url_pattern, caller.url))) {
    return false;
  }
  // Once the context matches, a match on either the window label or the webview label is enough.
  for (const auto& w : grant.window_patterns) {
    if (glob_match(w, caller.window_label)) return true;
  }
  for (const auto& w : grant.webview_patterns) {
    if (glob_match(w, caller.webview_label)) return true;
  }
  return false;
}

bool any_grant(const std::map<std::string, std::vector<AclGrant>>& table, std::string_view key, const Caller& caller) {
  auto it = table.find(std::string(key));
  if (it == table.end()) return false;
  for (const auto& g : it->second) {
    if (grant_admits(g, caller)) return true;
  }
  return false;
}

bool scope_has(const std::vector<nlohmann::json>& entries, std::string_view url) {
  for (const auto& e : entries) {
    if (e.is_object() && e.contains("url") && e["url"].is_string() && glob_match(e["url"].get<std::string>(), url)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star_p = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    std::size_t next = 0;
    // Remembers the last star and the text position where it started. On a later mismatch the star
    // takes one more character and matching resumes just after the star.
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_t = t;
    } else if (p < pattern.size() && element_matches(pattern, p, text[t], next)) {
      p = next;
      ++t;
    } else if (star_p != std::string_view::npos) {
      p = star_p + 1;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars have been skipped, so the match holds only when every pattern element is used.
  return p == pattern.size();
}

bool url_matches(const UrlPattern& pattern, std::string_view url) {
  auto sep = url.find("://");
  if (sep == std::string_view::npos || url.substr(0, sep) != pattern.scheme) return false;
  std::string_view rest = url.substr(sep + 3);
  // Only the authority part, up to the first '/', '?' or '#', is compared.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return false;  // no user info in a page origin
  auto colon = rest.rfind(':');
  std::string_view host = rest.substr(0, colon);
  if (host != pattern.host) return false;
  std::uint16_t port = pattern.scheme == "https" ? 443 : 80;
  if (colon != std::string_view::npos) {
    auto digits = rest.substr(colon + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return false;
  }
  return !pattern.port || *pattern.port == port;
}

AclAuthority::AclAuthority(AclManifests manifests, AclResolved resolved)
    : manifests_(std::move(manifests)), resolved_(std::move(resolved)) {}

AclAuthority AclAuthority::built_in() { return AclAuthority(build_acl_manifests(), build_acl_resolved()); }

Status AclAuthority::admit(std::string_view command, const Caller& caller) const {
  // A command without the plugin: prefix is admitted at once unless check_app_commands is set, in
  // which case it is looked up like a plugin command.
  if (!command.starts_with(kPluginPrefix) && !resolved_.check_app_commands) return ok_status();
  // Deny wins: a matching denied grant refuses the command even when an allowed grant also
  // matches.
  if (!any_grant(resolved_.denied, command, caller) && any_grant(resolved_.allowed, command, caller)) {
    return ok_status();
  }
  return fail("Command " + std::string(command) + " not allowed by ACL");
}

bool AclAuthority::url_in_global_scope(std::string_view module, std::string_view url) const {
  auto it = resolved_.global_scopes.find(std::string(module));
  if (it == resolved_.global_scopes.end()) return false;
  // A module with no global-scope entry allows no URL.
  return scope_has(it->second.allow, url) && !scope_has(it->second.deny, url);
}

}  // namespace tv
