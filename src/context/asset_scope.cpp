#include "context/asset_scope.hpp"

#include <array>

namespace tv {

namespace fs = std::filesystem;

std::array<fs::path, 2> asset_scope_roots(const Folders& folders) {
  return {folders.resource, folders.local_data / "tovalune-cache"};
}

namespace {
bool is_inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();
}
}  // namespace

std::optional<fs::path> resolve_asset_protocol_path(std::string_view request_path, const Folders& folders) {
  fs::path requested(request_path);
  if (!requested.is_absolute()) return std::nullopt;
  std::error_code ec;
  fs::path real = fs::canonical(requested, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  for (const auto& root : asset_scope_roots(folders)) {
    fs::path real_root = fs::canonical(root, ec);
    if (ec) continue;
    if (is_inside(real, real_root)) return real;
  }
  return std::nullopt;
}

}  // namespace tv
