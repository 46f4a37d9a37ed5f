#pragma once
// The resolved command permissions: the framework commands the page may call, from which window and origin, and the
// opener's URL scope. Stored whole, not derived from the manifests at run time.
#include <span>
#include <string_view>

#include "context/acl_types.hpp"

namespace tv {

// The permitted command keys, "plugin:<module>|<command>", in key order.
std::span<const std::string_view> acl_allowed_keys();

// The origin patterns of the three remote grants: the development server, any port of the loopback host name and of
// the loopback IPv4 address.
std::span<const std::string_view> acl_remote_origins();

AclResolved build_acl_resolved();

// Compiles "scheme://host[:port|:*]" (trailing "/" or "/*" allowed). Nothing when the text is no such pattern.
std::optional<UrlPattern> compile_url_pattern(std::string_view text);

}  // namespace tv
