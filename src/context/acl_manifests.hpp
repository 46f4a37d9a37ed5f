#pragma once
// The permission manifests of the core modules and of the four plugins, and the expansion of a permission set.
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "context/acl_types.hpp"

namespace tv {

// The fourteen manifests, keyed "core", "core:app" ... "core:window", "dialog", "log", "opener", "store".
AclManifests build_acl_manifests();

// "allow-" or "deny-" followed by the command name with every "_" written "-".
std::string permission_identifier(std::string_view prefix, std::string_view command);

// One command reached by expanding a set: the module name ("path" for "core:path") and the command.
struct ExpandedCommand {
  std::string module;
  std::string command;
  bool allowed;
  bool operator==(const ExpandedCommand&) const = default;
};

// Expands `reference` ("core:default", "dialog:allow-open", ...) through the manifests, in member order.
Result<std::vector<ExpandedCommand>> expand_reference(const AclManifests& manifests, std::string_view reference);

}  // namespace tv
