#pragma once
// Where a file the page downloads is written: its suggested name, reduced to a plain file name, in the download
// folder, numbered when that name is taken so that no earlier download is overwritten.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tv {

// The file name part of a suggested name; "download" when nothing usable is left ("", ".", "..").
std::string plain_download_name(std::string_view suggested);

// folder/name, or folder/"stem (n).ext" with the smallest n from 1 for which `taken` is false.
std::filesystem::path download_destination(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& taken = [](const std::filesystem::path& p) {
      std::error_code ec;
      return std::filesystem::exists(p, ec) || ec;
    });

}  // namespace tv
