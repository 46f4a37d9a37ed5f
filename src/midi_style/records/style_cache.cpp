/*
 * Finds the style cache file under the application-data or local-data folder, creating its folder
 * along the way. It also moves a MidiStyleCacheFile between that file and memory. Loading sorts
 * the file into absent, read or unreadable and falls back to the default record. Upserting edits
 * only the in-memory record, and saving stamps the record and rewrites the whole file. Each load
 * and save works out the path again, so any of them may create the folder.
 */
#include "midi_style/records/style_cache.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "common/file_io.hpp"
#include "common/size_limits.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/records/style_json_reader.hpp"
#include "midi_style/records/style_json_writer.hpp"

namespace tv::midi_style {

namespace fs = std::filesystem;

namespace {

// Gives the standard text for an errno value when there is no error code to report.
std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Replaces every non-finite number by 0, the default of every float field.
template <class T>
void scrub_non_finite(T& x) {
  // Recurses through optionals, vectors, text maps and the records' field lists down to doubles;
  // integers, texts and booleans pass through unchanged.
  if constexpr (std::is_same_v<T, double>) {
    if (!std::isfinite(x)) x = 0.0;
  } else if constexpr (detail::IsOptional<T>::value) {
    if (x) scrub_non_finite(*x);
  } else if constexpr (detail::IsSequence<T>::value) {
    for (auto& item : x) scrub_non_finite(item);
  } else if constexpr (detail::IsTextMap<T>::value) {
    for (auto& [key, item] : x) scrub_non_finite(item);
  } else if constexpr (detail::StyleRecord<T>) {
    auto each = [](const char*, auto& field, Presence) { scrub_non_finite(field); };
    fields(each, x);
  }
}

}  // namespace

Result<fs::path> style_data_folder(const Folders& folders) {
  if (!folders.app_data.empty()) return folders.app_data;
  if (!folders.local_data.empty()) return folders.local_data;
  return fail("app_local_data_dir failed: unknown path");
}

Result<fs::path> style_cache_path(const Folders& folders) {
  auto data = style_data_folder(folders);
  if (!data) return fail(data.error());
  fs::path folder = *data / kCacheFolderName;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The path can exist without being a folder while ec stays clear; that case reports the ENOTDIR
  // text.
  if (ec || !fs::is_directory(folder)) {
    std::string cause = ec ? ec.message() : errno_text(ENOTDIR);
    return fail("cache dir create failed: " + cause + " (" + folder.string() + ")");
  }
  return folder / kCacheFileName;
}

LoadedStyleCache load_style_cache_file(const Folders& folders) {
  LoadedStyleCache loaded;
  auto path = style_cache_path(folders);
  // Without a path the result stays Absent, and its path stays empty.
  if (!path) return loaded;
  loaded.path = *path;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and goes on to the
  // read; a status error is taken as absent.
  auto status = fs::symlink_status(loaded.path, ec);
  if (ec || status.type() == fs::file_type::not_found) return loaded;
  // Set before the read so that each later early return reports Unreadable.
  loaded.state = CacheFileState::Unreadable;
  auto bytes = file_io::read_all(loaded.path, limits::kStyleCacheBytes);
  if (!bytes) {
    // A reset may take the file away between the look and the read: it is then absent, not unreadable.
    if (fs::symlink_status(loaded.path, ec).type() == fs::file_type::not_found) {
      loaded.state = CacheFileState::Absent;
      return loaded;
    }
    loaded.reason = bytes.error();
    return loaded;
  }
  // A parse or field failure leaves the default record in cache.
  auto cache = read_json<MidiStyleCacheFile>(*bytes);
  if (!cache) {
    loaded.reason = cache.error();
    return loaded;
  }
  loaded.cache = std::move(*cache);
  loaded.state = CacheFileState::Read;
  return loaded;
}

MidiStyleCacheFile load_style_cache(const Folders& folders) { return load_style_cache_file(folders).cache; }

MidiStyleProfileV1 clone_style_profile(const MidiStyleProfileV1& profile) { return profile; }

void upsert_style_profile(MidiStyleCacheFile& cache, const MidiStyleProfileV1& profile) {
  MidiStyleProfileV1 stored = clone_style_profile(profile);
  scrub_non_finite(stored);
  auto& list = cache.profiles;
  auto same_folder = [&](const MidiStyleProfileV1& p) { return p.source_folder == stored.source_folder; };
  if (auto it = std::find_if(list.begin(), list.end(), same_folder); it != list.end()) {
    *it = std::move(stored);
  } else {
    list.push_back(std::move(stored));
  }
  cache.latest_profile_id = profile.profile_id;
  // With 25 entries after an append, the first is erased and the new one at the end stays; a list
  // read with 30 entries loses its first 6, even one just replaced there.
  if (list.size() > kMaxCachedProfiles) {
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kMaxCachedProfiles));
  }
}

Result<std::string> save_style_cache(const Folders& folders, MidiStyleCacheFile cache) {
  // The record is taken by value, so these stamps never reach the caller's copy.
  cache.version = kCacheVersion;
  cache.updated_at_utc = utc_seconds_string();
  auto path = style_cache_path(folders);
  if (!path) return fail(path.error());
  std::string text = write_json(cache, JsonForm::Pretty);
  if (auto written = file_io::write_replacing(*path, text); !written) {
    return fail("cache write failed: " + written.error() + " (" + path->string() + ")");
  }
  return path->string();
}

}  // namespace tv::midi_style
