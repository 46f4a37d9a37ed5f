/*
 * Builds the library index of one folder: the argument is made canonical, scan_midi_files walks
 * that path, and each file found is stat'ed again for its size and modification time, so the
 * listed paths all hang off the canonical root.
 */
#include "midi_style/analysis/folder_listing.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "midi_style/analysis/folder_scan.hpp"

namespace tv::midi_style {

Result<nlohmann::ordered_json> list_midi_folder(const std::string& folder) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(std::filesystem::path(folder), ec);
  if (ec || !std::filesystem::is_directory(canonical, ec)) return fail("Folder not found: " + folder);
  const std::string root = canonical.string();
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const auto& path : scan_midi_files(root)) {
    std::string rel = midi_rel_path(root, path);
    struct stat st {};
    if (rel.empty() || ::stat(path.c_str(), &st) != 0) continue;  // gone since the scan, or no text name
    // Milliseconds since the epoch, with the nanoseconds truncated: 5 s and 999999999 ns give
    // 5999.
    auto mtime_ms = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    files.push_back({{"rel_path", rel}, {"size", static_cast<std::int64_t>(st.st_size)}, {"mtime_ms", mtime_ms}});
  }
  // The root "/" has an empty last part, so its whole path stands in as the name.
  std::string name = canonical.filename().string();
  return nlohmann::ordered_json{
      {"folder_path", root}, {"root_name", name.empty() ? root : name}, {"files", std::move(files)}};
}

}  // namespace tv::midi_style
