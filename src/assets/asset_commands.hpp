#pragma once
// Command bodies of the resource file commands.
#include "bridge/command.hpp"

namespace tv::assets {

Reply read_asset_text(AppHandle& app, const Args& args);
Reply read_asset_bin(AppHandle& app, const Args& args);
Reply resolve_asset_path(AppHandle& app, const Args& args);
Reply list_sfz(AppHandle& app, const Args& args);
// The loopback HTTP URL of an absolute path of the asset scope; null when no listener runs.
Reply asset_http_url(AppHandle& app, const Args& args);

// Bytes as a JSON array of numbers without spaces: [82,73,70,70].
std::string byte_array_json(std::string_view bytes);

}  // namespace tv::assets
