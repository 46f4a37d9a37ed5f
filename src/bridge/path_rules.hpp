#pragma once
// The path module's rules: the base directories by code and the path helpers, over plain text paths.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/folders.hpp"
#include "common/result.hpp"

namespace tv {

// Audio 1, Cache 2, Config 3, Data 4, LocalData 5, Document 6, Download 7, Picture 8, Public 9, Video 10,
// Resource 11, Temp 12, AppConfig 13, AppData 14, AppLocalData 15, AppCache 16, AppLog 17, Desktop 18,
// Executable 19, Font 20, Home 21, Runtime 22, Template 23, as Linux folders.
Result<std::filesystem::path> base_directory(std::uint32_t code, const Folders& folders);

Result<std::string> path_basename(const std::string& path, const std::string& ext);
Result<std::string> path_dirname(const std::string& path);
Result<std::string> path_extname(const std::string& path);
Result<std::string> path_normalize(const std::string& path);
std::string path_join(const std::vector<std::string>& paths);
std::string path_resolve(const std::vector<std::string>& paths);

}  // namespace tv
