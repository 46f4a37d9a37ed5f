#pragma once
// A headless application in a temporary folder, shared by the bridge tests.
#include <filesystem>
#include <random>
#include <string>

#include "bridge/headless_app.hpp"

namespace tv::test {

inline std::filesystem::path temp_folder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("tv-" + name + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return dir;
}

inline Folders temp_folders(const std::filesystem::path& root) {
  return Folders{.local_data = root / "data",
                 .app_data = root / "data",
                 .resource = root / "res",
                 .build_root = root / "build-res"};
}

}  // namespace tv::test
