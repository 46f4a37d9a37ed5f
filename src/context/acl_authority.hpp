#pragma once
// The permission authority: admits a page's call of a framework command ("plugin:<module>|<command>") only when the
// resolved table grants it to the caller, and answers whether a module's global scope allows a value.
#include <string_view>

#include "common/result.hpp"
#include "context/acl_types.hpp"

namespace tv {

class AclAuthority {
 public:
  AclAuthority(AclManifests manifests, AclResolved resolved);

  // Commands without the "plugin:" prefix are the program's own and are never looked up here.
  Status admit(std::string_view command, const Caller& caller) const;
  // Whether `url` matches an allow entry of the module's global scope (and no deny entry).
  bool url_in_global_scope(std::string_view module, std::string_view url) const;

  const AclManifests& manifests() const { return manifests_; }
  const AclResolved& resolved() const { return resolved_; }

  // The table of this program.
  static AclAuthority built_in();

 private:
  AclManifests manifests_;
  AclResolved resolved_;
};

// Glob over the whole text: "*" any run, "?" one character, "[a-z]" / "[!a-z]" a class.
bool glob_match(std::string_view pattern, std::string_view text);
// Whether `url` lies under the origin of `pattern` (any path, query or fragment).
bool url_matches(const UrlPattern& pattern, std::string_view url);

}  // namespace tv
