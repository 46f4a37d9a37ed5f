// The rules that take the page's texts as given: base64 of cache entries, resource paths, cache keys, UTF-8.
// Each input is checked against what the rule promises, not only for crashes.
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "assets/asset_paths.hpp"
#include "commands/file_commands.hpp"
#include "common/base64.hpp"
#include "common/text.hpp"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void base64_round_trips(std::string_view text) {
  auto bytes = tv::base64::decode(text);
  if (bytes) check(tv::base64::encode(*bytes) == text);
}

void sanitized_paths_stay_relative(std::string_view text) {
  auto path = tv::assets::sanitize_asset_path(text);
  if (!path) return;
  check(!path->empty() && path->front() != '/');
  check(path->find("..") == std::string::npos && path->find(':') == std::string::npos);
  check(path->find('\0') == std::string::npos && path->find("//") == std::string::npos);
  check(path->find('\\') == std::string::npos);
}

void stems_are_plain_file_names(std::string_view key) {
  const auto stem = tv::commands::midi_cache_file_stem(key);
  check(!stem.empty());
  for (unsigned char c : stem) check(c == '-' || c == '.' || c == '_' || std::isalnum(c));
}

void lossy_text_is_utf8(std::string_view bytes) {
  check(!tv::text::first_invalid_utf8(tv::text::lossy_utf8(bytes)));
  const auto trimmed = tv::text::trim_white_space(bytes);
  check(trimmed.size() <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  base64_round_trips(text);
  sanitized_paths_stay_relative(text);
  stems_are_plain_file_names(text);
  lossy_text_is_utf8(text);
  return 0;
}
