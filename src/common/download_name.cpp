/*
 * Builds a download's destination by stripping any folder part from the suggested name. When the
 * plain name is taken, it inserts " (n)" before the extension, counting n up from 1 until the
 * caller's taken predicate answers false.
 */
#include "common/download_name.hpp"

#include <string>

namespace tv {

std::string plain_download_name(std::string_view suggested) {
  std::string name(suggested);
  auto slash = name.find_last_of("/\\");
  // Both slash kinds count as separators, so "a\\b.txt" gives "b.txt" on any platform.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::filesystem::path download_destination(const std::filesystem::path& folder, std::string_view suggested,
                                           const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string name = plain_download_name(suggested);
  std::filesystem::path first = folder / name;
  if (!taken(first)) return first;
  // A leading dot is part of the stem: ".profile" has no extension.
  auto dot = name.find_last_of('.');
  // For example, when "song.mid" is taken the result is "song (1).mid"; "archive.tar.gz" gives
  // "archive.tar (1).gz"; ".profile" gives ".profile (1)".
  bool has_ext = dot != std::string::npos && dot > 0;
  std::string stem = has_ext ? name.substr(0, dot) : name;
  std::string ext = has_ext ? name.substr(dot) : std::string();
  // The loop ends only once taken answers false for some candidate.
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace tv
