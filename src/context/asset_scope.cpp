/*
 * Decides which files the asset protocol may serve and how much of each. A request path is
 * resolved to its canonical form and accepted only inside the resource folder or the cache folder
 * below local data. A Range header is reduced to a single byte span.
 */
#include "context/asset_scope.hpp"

#include "common/path_scope.hpp"

#include <array>
#include <charconv>

namespace tv {

namespace fs = std::filesystem;

std::array<fs::path, 2> asset_scope_roots(const Folders& folders) {
  // Without a local data folder, the second root is an empty path.
  return {folders.resource, folders.local_data.empty() ? fs::path() : folders.local_data / "tovalune-cache"};
}

std::optional<fs::path> resolve_asset_protocol_path(std::string_view request_path, const Folders& folders) {
  fs::path requested(request_path);
  if (!requested.is_absolute()) return std::nullopt;
  const auto roots = asset_scope_roots(folders);
  auto real = canonical_inside(requested, {roots[0], roots[1]});
  std::error_code ec;
  if (!real || !fs::is_regular_file(*real, ec)) return std::nullopt;
  return real;
}

}  // namespace tv

namespace tv {

namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A non-empty run of decimal digits that fits 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
  std::uint64_t value = 0;
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}
}  // namespace

// For a file of 1000 bytes, "bytes=0-499" gives 0 to 499, while "bytes=900-" and "bytes=500-2000"
// are clamped to end at 999. "bytes=-200" gives 800 to 999, "bytes=1200-" and "bytes=-0" are
// unsatisfiable, and "bytes=5-3" is ignored.
ByteRange parse_byte_range(std::string_view header, std::uint64_t size) {
  const ByteRange whole;
  constexpr std::string_view unit = "bytes=";
  header = trim(header);
  if (header.substr(0, unit.size()) != unit) return whole;
  std::string_view spec = trim(header.substr(unit.size()));
  if (spec.find(',') != std::string_view::npos) return whole;
  auto dash = spec.find('-');
  if (dash == std::string_view::npos) return whole;
  std::string_view a = trim(spec.substr(0, dash));
  std::string_view b = trim(spec.substr(dash + 1));
  if (a.empty()) {  // the last N bytes
    auto n = number(b);
    if (!n) return whole;
    if (*n == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable};
    std::uint64_t count = std::min(*n, size);
    return {ByteRange::Kind::Part, size - count, size - 1};
  }
  auto first = number(a);
  if (!first) return whole;
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!b.empty()) {
    auto l = number(b);
    if (!l || *l < *first) return whole;
    last = std::min(*l, last);
  }
  // For an empty file, every range with a start is unsatisfiable, since last stays 0 and first is
  // at least 0.
  if (*first >= size) return {ByteRange::Kind::Unsatisfiable};
  return {ByteRange::Kind::Part, *first, last};
}

}  // namespace tv
