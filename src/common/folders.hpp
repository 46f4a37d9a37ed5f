#pragma once
// The per-user and program folders the backend works in.
#include <filesystem>

namespace tv {

inline constexpr const char* kAppIdentifier = "com.tovalune.app";

struct Folders {
  std::filesystem::path local_data;  // $XDG_DATA_HOME/com.tovalune.app; empty when unknown (no HOME)
  std::filesystem::path app_data;    // same folder as local_data on Linux
  std::filesystem::path resource;    // the folder that holds the executable
  std::filesystem::path build_root;  // resources/ of the source tree, fixed when the program is built
};

// Folders of this process: XDG_DATA_HOME (else HOME/.local/share), the executable's folder, the source tree.
Folders default_folders();

// The folder that holds the running executable.
std::filesystem::path executable_folder();

}  // namespace tv
