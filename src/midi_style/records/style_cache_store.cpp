// The cache operations of the commands, each a whole sequence under the one cache lock.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "common/log.hpp"
#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/records/style_cache.hpp"

namespace tv::midi_style {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStyleTarget = "tovalune_desktop_lib::tv_midi_style";

// midi_style_profiles_cache_v1.json.unreadable-<unix seconds>, with a counter only when that name is taken.
fs::path aside_name(const fs::path& file) {
  fs::path base = file;
  base += ".unreadable-" + utc_seconds_string();
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
    candidate = base;
    candidate += "." + std::to_string(n);
  }
  return candidate;
}

// A cache written by a later version of the program ("tv-midi-style-cache-v2" and up): this one cannot keep what it
// holds beyond its own fields, so it is kept aside rather than rewritten.
bool is_newer_version(std::string_view version) {
  constexpr std::string_view kStem = "tv-midi-style-cache-v";
  if (!version.starts_with(kStem) || version.size() == kStem.size()) return false;
  auto digits = version.substr(kStem.size());
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (end != digits.data() + digits.size()) return false;
  return error == std::errc::result_out_of_range || number > 1;
}

// Keeps the content of a cache file that could not be read before a new cache replaces it.
Status set_unreadable_aside(const LoadedStyleCache& loaded) {
  fs::path aside = aside_name(loaded.path);
  std::error_code ec;
  fs::rename(loaded.path, aside, ec);
  if (ec) {
    log::warn(kStyleTarget, "style cache unreadable ({}) and could not be set aside: {}", loaded.reason, ec.message());
    return fail("cache write failed: " + ec.message() + " (" + loaded.path.string() + ")");
  }
  log::warn(kStyleTarget, "style cache unreadable ({}); kept as {}", loaded.reason, aside.string());
  return ok_status();
}

}  // namespace

Result<FileLock> hold_style_cache(const Folders& folders) {
  auto path = style_cache_path(folders);
  if (!path) return fail(path.error());
  auto lock = FileLock::take(path->parent_path());
  if (!lock) return fail("cache lock failed: " + lock.error() + " (" + path->parent_path().string() + ")");
  return lock;
}

Result<std::string> store_style_profile(const Folders& folders, const MidiStyleProfileV1& profile) {
  auto hold = hold_style_cache(folders);
  if (!hold) return fail(hold.error());
  LoadedStyleCache loaded = load_style_cache_file(folders);
  if (loaded.state == CacheFileState::Read && is_newer_version(loaded.cache.version)) {
    loaded.state = CacheFileState::Unreadable;
    loaded.reason = "written by a newer version: " + loaded.cache.version;
    loaded.cache = MidiStyleCacheFile{};
  }
  if (loaded.state == CacheFileState::Unreadable) {
    if (auto aside = set_unreadable_aside(loaded); !aside) return fail(aside.error());
  }
  upsert_style_profile(loaded.cache, profile);
  return save_style_cache(folders, std::move(loaded.cache));
}

Result<StyleCacheReset> reset_style_cache(const Folders& folders) {
  auto hold = hold_style_cache(folders);
  if (!hold) return fail(hold.error());
  auto path = style_cache_path(folders);
  if (!path) return fail(path.error());
  StyleCacheReset answer{.cache_path = path->string()};
  std::error_code ec;
  auto status = fs::symlink_status(*path, ec);
  answer.existed = !ec && status.type() != fs::file_type::not_found;
  if (answer.existed && !fs::remove(*path, ec) && ec) {
    return fail("cache reset failed: " + ec.message() + " (" + path->string() + ")");
  }
  return answer;
}

}  // namespace tv::midi_style
