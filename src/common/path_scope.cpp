/*
 * Resolves the path and each nonempty root to canonical form. The path is accepted when the root's
 * components form a prefix of the path's components. Whole components are compared, so /a/bc is
 * not inside /a/b.
 */
#include "common/path_scope.hpp"

namespace tv {

namespace fs = std::filesystem;

namespace {
bool is_inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}
}  // namespace

std::optional<fs::path> canonical_inside(const fs::path& path, std::initializer_list<fs::path> roots) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  // A path that does not exist makes canonical fail, so it is never allowed.
  if (ec) return std::nullopt;
  for (const auto& root : roots) {
    if (root.empty()) continue;
    fs::path real_root = fs::canonical(root, ec);
    if (!ec && is_inside(real, real_root)) return real;
  }
  return std::nullopt;
}

}  // namespace tv
