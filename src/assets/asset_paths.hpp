#pragma once
// The path rules of the resource files: one check and normalisation of the page's relative path, one lookup over
// the resource folder and the build-time root, and the folder walk behind the SFZ listing.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.hpp"
#include "common/result.hpp"

namespace tv::assets {

// "\" becomes "/", white space around goes, leading "./" and "/" go, "//" collapses. Fails with "empty path", or
// "forbidden path: " + the text so far when it holds "..", ":" or NUL anywhere.
Result<std::string> sanitize_asset_path(std::string_view path);

// The first existing entry (file or folder, links followed) for `rel` under the resource folder, then under the
// build-time root; else "resource not found: " + rel.
Result<std::filesystem::path> resolve_resource(const Folders& folders, std::string_view rel);

// Appends every file below `folder`, depth first in listing order. Links are neither followed nor listed. Fails
// with "read_dir failed: " or "read_dir entry failed: " + cause at the first folder or entry that cannot be read.
Status walk_dir(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files);

// A file name whose extension (after the last ".", none for a name that only starts with one) is "sfz" in any case.
bool has_sfz_extension(std::string_view file_name);

// The SFZ files below `folder`, relative to it with "/" between names, sorted by bytes without duplicates.
Result<std::vector<std::string>> list_sfz_files(const std::filesystem::path& folder);

}  // namespace tv::assets
