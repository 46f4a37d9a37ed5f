#pragma once
// The style-profile cache file: one profile per source folder, at most 24, kept under the application-data folder
// as midi_style_cache/midi_style_profiles_cache_v1.json in the indented written form.
//
// Every change holds an advisory lock on the cache folder (load, upsert and save of an analysis; the reset's check
// and deletion), which threads and separate processes honour alike, and every save writes a temporary file that is
// renamed over the old one, so concurrent analyses never drop each other's profiles and a reader never sees half a
// file. A file that exists but cannot be read is renamed
// aside before a new cache replaces it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/file_lock.hpp"
#include "common/folders.hpp"
#include "common/result.hpp"
#include "midi_style/records/style_records.hpp"

namespace tv::midi_style {

inline constexpr const char* kCacheVersion = "tv-midi-style-cache-v1";
inline constexpr const char* kCacheFolderName = "midi_style_cache";
inline constexpr const char* kCacheFileName = "midi_style_profiles_cache_v1.json";
inline constexpr std::size_t kMaxCachedProfiles = 24;

struct MidiStyleCacheFile {
  std::string version;
  std::string updated_at_utc;
  std::optional<std::string> latest_profile_id;
  std::vector<MidiStyleProfileV1> profiles;  // oldest place first
};

template <class V, RecordOf<MidiStyleCacheFile> R>
void fields(V& v, R& r) {
  v("version", r.version, kRequired);
  v("updated_at_utc", r.updated_at_utc, kRequired);
  v("latest_profile_id", r.latest_profile_id, kDefaulted);
  v("profiles", r.profiles, kRequired);
}

// The folder that holds the cache folder: the application-data folder, else the local-data folder. Without either
// (no HOME) fails with "app_local_data_dir failed: unknown path": the cache is never kept in the current folder.
Result<std::filesystem::path> style_data_folder(const Folders& folders);

// The cache file's path; creates the cache folder and its parents. Fails with the data folder's error or
// "cache dir create failed: {e} ({path})".
Result<std::filesystem::path> style_cache_path(const Folders& folders);

// The cache as stored, or the default record when the file is absent or unreadable (also when it is not a regular
// file or larger than 64 MiB); never fails.
MidiStyleCacheFile load_style_cache(const Folders& folders);

// The same load, telling an absent file from one that exists but cannot be read or parsed.
enum class CacheFileState { Absent, Read, Unreadable };
struct LoadedStyleCache {
  MidiStyleCacheFile cache;
  CacheFileState state = CacheFileState::Absent;
  std::filesystem::path path;  // empty when the folder could not be made
  std::string reason;          // why an unreadable file was refused
};
LoadedStyleCache load_style_cache_file(const Folders& folders);

// Replaces the profile of the same source folder in place, or appends; then keeps only the last 24 entries.
// Stores its own copy, with every non-finite number replaced by its field's default so the file stays readable.
void upsert_style_profile(MidiStyleCacheFile& cache, const MidiStyleProfileV1& profile);

// Stamps version and time and writes the whole file; answers the file path as text.
// Fails with the path error, "cache serialize failed: {e}" or "cache write failed: {e} ({path})".
Result<std::string> save_style_cache(const Folders& folders, MidiStyleCacheFile cache);

// A complete, independent copy of a profile.
MidiStyleProfileV1 clone_style_profile(const MidiStyleProfileV1& profile);

// The lock around every load-change-save sequence and the reset, held until the answer goes out of scope. Fails
// with the path error, or "cache lock failed: {e} ({folder})".
Result<FileLock> hold_style_cache(const Folders& folders);

// Under the lock: load, set an unreadable file aside, upsert, save. Answers the cache file path.
Result<std::string> store_style_profile(const Folders& folders, const MidiStyleProfileV1& profile);

struct StyleCacheReset {
  std::string cache_path;
  bool existed = false;
  bool ok = true;
  bool reset = true;
};

template <class V, RecordOf<StyleCacheReset> R>
void fields(V& v, R& r) {
  v("cache_path", r.cache_path, kRequired);
  v("existed", r.existed, kRequired);
  v("ok", r.ok, kRequired);
  v("reset", r.reset, kRequired);
}

// Under the lock: deletes the cache file when it exists. Fails with the path error or
// "cache reset failed: {e} ({path})".
Result<StyleCacheReset> reset_style_cache(const Folders& folders);

}  // namespace tv::midi_style
