#pragma once
// The asset protocol's file scope: only files below the resource folder and the MIDI cache folder are served.
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/folders.hpp"

namespace tv {

// The scope roots in the configured order: "$RESOURCE/**", "$APPLOCALDATA/tovalune-cache/**".
std::array<std::filesystem::path, 2> asset_scope_roots(const Folders& folders);

// The canonical path of the requested file when it lies inside one of the scope roots (after resolving ".", ".." and
// links), else nothing. `request_path` is the percent-decoded absolute file path of the request.
std::optional<std::filesystem::path> resolve_asset_protocol_path(std::string_view request_path, const Folders& folders);

}  // namespace tv
