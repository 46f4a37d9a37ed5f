#pragma once
// Whole-file reads and writes for the commands. Errors carry only the system's description of the cause; callers
// put their own words in front of it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tv::file_io {

// The whole file. A folder, a missing file or an unreadable one fails with the system's text.
Result<std::string> read_all(const std::filesystem::path& path);

// Creates `folder` with every missing parent; an existing folder is no error, an empty path is nothing to do.
Status create_folders(const std::filesystem::path& folder);

// The step that puts the finished temporary file in place; tests pass one that fails.
using RenameStep = int (*)(const char* from, const char* to);

// Replaces the content of `target` by `bytes` without ever leaving it half written: the bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the target. On any failure the
// temporary file is removed and the former file stays whole. A link is written through (the link stays a link)
// and an existing file keeps its permission bits.
Status write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       RenameStep rename_step = nullptr);
Status write_replacing(const std::filesystem::path& target, std::string_view text, RenameStep rename_step = nullptr);

}  // namespace tv::file_io
