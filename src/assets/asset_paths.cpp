/*
 * Turns a path sent by the page into a checked, normalised relative path, finds it under the
 * resource folder or the build-time root, and walks a folder to list the SFZ files below it.
 * resolve_resource does not check `rel` for "..", ":" or NUL itself; those checks live only in
 * sanitize_asset_path. list_sfz_files builds on walk_dir for the files and on has_sfz_extension to
 * pick them.
 */
#include "assets/asset_paths.hpp"

#include <algorithm>

#include "common/text.hpp"

namespace tv::assets {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The next search starts after the inserted text, so a `to` that contains `from` is not scanned
  // again and the loop always ends.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Rejects ".." anywhere, so a name such as "a..b" fails too, as does any ":" or NUL.
bool is_forbidden(std::string_view text) {
  return text.find("..") != std::string_view::npos || text.find(':') != std::string_view::npos ||
         text.find('\0') != std::string_view::npos;
}

// The resource folder joined name by name: "." and empty names drop out.
std::filesystem::path join_names(std::filesystem::path base, std::string_view rel) {
  // Each name between slashes is appended on its own: "a/./b//c/" appends "a", "b" and "c", and
  // the empty last name drops out.
  while (!rel.empty()) {
    const auto slash = rel.find('/');
    const auto name = rel.substr(0, slash);
    if (!name.empty() && name != ".") base /= std::string(name);
    rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
  }
  return base;
}

// The error_code form never throws: an entry that cannot be checked counts as absent.
bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// Backslashes become slashes before the "./" and "/" prefixes are stripped, so ".\\x" loses its
// prefix too. " ./ " trims to "./", loses it and fails at the first empty check; "/" fails at the
// second.
Result<std::string> sanitize_asset_path(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  text = std::string(text::trim_white_space(text));
  while (text.starts_with("./")) text.erase(0, 2);
  if (text.empty()) return fail("empty path");
  while (text.starts_with("/")) text.erase(0, 1);
  if (text.empty()) return fail("empty path");
  // Runs after the leading "/" are stripped, so the message shows the stripped text.
  if (is_forbidden(text)) return fail("forbidden path: " + text);
  while (text.find("//") != std::string::npos) replace_all(text, "//", "/");
  return text;
}

Result<std::filesystem::path> resolve_resource(const Folders& folders, std::string_view rel) {
  // The resource folder wins when both hold the entry; an empty folder is skipped rather than
  // joined.
  if (!folders.resource.empty()) {
    if (auto path = join_names(folders.resource, rel); entry_exists(path)) return path;
  }
  if (!folders.build_root.empty()) {
    // Here `rel` is appended to the root as one string, not name by name as join_names does.
    if (auto path = std::filesystem::path(folders.build_root.native() + "/" + std::string(rel)); entry_exists(path)) {
      return path;
    }
  }
  return fail("resource not found: " + std::string(rel));
}

// Recurses into each folder before going on. Entries that are neither links nor folders, sockets
// and pipes included, are appended as files.
Status walk_dir(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return fail("read_dir failed: " + ec.message());
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return fail("read_dir entry failed: " + ec.message());
    const auto& entry = *it;
    // symlink_status reads the link itself, so a link to a folder is skipped and never followed.
    const auto type = entry.symlink_status(ec).type();
    if (ec) return fail("read_dir entry failed: " + ec.message());
    if (type == std::filesystem::file_type::symlink) continue;
    if (type == std::filesystem::file_type::directory) {
      if (auto walked = walk_dir(entry.path(), files); !walked) return walked;
      continue;
    }
    files.push_back(entry.path());
  }
  // A failed increment ends the loop by making the iterator equal the end iterator, so its error
  // is caught here.
  if (ec) return fail("read_dir entry failed: " + ec.message());
  return ok_status();
}

bool has_sfz_extension(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  // Returns false for a name with no dot and for one whose only dot is the first character: ".sfz"
  // is false, "a.SFZ" is true and "a.sfzz" is false.
  if (dot == std::string_view::npos || dot == 0) return false;
  const auto ext = file_name.substr(dot + 1);
  if (ext.size() != 3) return false;
  constexpr std::string_view kSfz = "sfz";
  for (std::size_t i = 0; i < 3; ++i) {
    // Lowercases only ASCII letters, so the comparison is by byte.
    const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] - 'A' + 'a') : ext[i];
    if (c != kSfz[i]) return false;
  }
  return true;
}

Result<std::vector<std::string>> list_sfz_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (auto walked = walk_dir(folder, files); !walked) return fail(walked.error());
  std::vector<std::string> listed;
  for (const auto& file : files) {
    if (!has_sfz_extension(file.filename().native())) continue;
    // Each path is made relative to `folder` and may be turned into lossy UTF-8; a name that trims
    // to nothing is left out.
    std::string text = text::lossy_utf8(file.lexically_relative(folder).native());
    std::replace(text.begin(), text.end(), '\\', '/');
    text = std::string(text::trim_white_space(text));
    if (!text.empty()) listed.push_back(std::move(text));
  }
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  return listed;
}

}  // namespace tv::assets
