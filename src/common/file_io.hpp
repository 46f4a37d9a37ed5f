#pragma once
// Whole-file reads and writes for the commands. Only regular files are read or replaced: a device, a named pipe or
// a socket is refused before anything waits on it. Errors carry only the cause; callers put their own words in
// front of it.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tv::file_io {

inline constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The whole file, at most `limit` bytes. A missing file, a folder or an unreadable file fails with the system's
// text; another file that is not a regular one with "not a regular file: " + its kind; a longer file with
// "too large: {size} bytes, the limit is {limit}" (in MiB when whole).
Result<std::string> read_all(const std::filesystem::path& path, std::uint64_t limit = kNoLimit);

// Refuses what is there and not a regular file: nothing there, or a regular file (links followed), pass.
Status check_regular_or_absent(const std::filesystem::path& path);

// Creates `folder` with every missing parent; an existing folder is no error, an empty path is nothing to do.
// `created` (when given) receives the folders that were made, the outermost first.
Status create_folders(const std::filesystem::path& folder, std::vector<std::filesystem::path>* created = nullptr);

// Removes the folders that `create_folders` reported, innermost first, as far as they are still empty.
void remove_created_folders(const std::vector<std::filesystem::path>& created);

// The step that puts the finished temporary file in place; tests pass one that fails.
using RenameStep = int (*)(const char* from, const char* to);

// Replaces the content of `target` by `bytes` without ever leaving it half written: the bytes go to an unnamed file
// in the same folder (locked, so a sweep of stale temporary files leaves it alone), which is flushed to disk, named
// ".tovalune-<16 hex digits>.tmp" and then renamed over the target; the folder is flushed after the rename. A
// failure, or the end of the process, while the bytes are written leaves nothing in the folder; a failure after it
// removes the named file, and the former file stays whole. Where the file system has no unnamed files, the named
// file is made first. A link is written through (the link stays a link), an existing file keeps its permission
// bits, and a target that exists and is not a regular file is refused.
Status write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       RenameStep rename_step = nullptr);
Status write_replacing(const std::filesystem::path& target, std::string_view text, RenameStep rename_step = nullptr);

// Removes the temporary files of interrupted writes in `folder`: files named like ours that no writer holds and
// that were last changed at least `min_age_seconds` ago. Answers how many went.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder, int min_age_seconds = 60);

}  // namespace tv::file_io
