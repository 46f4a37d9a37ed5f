#pragma once
// The one rule by which a path may be served from a set of allowed folders: its canonical form (".", ".." and
// links resolved) must lie inside the canonical form of one of them.
#include <filesystem>
#include <initializer_list>
#include <optional>

namespace tv {

// The canonical path when it is one of `roots` or lies inside one (an empty root allows nothing), else nothing.
std::optional<std::filesystem::path> canonical_inside(const std::filesystem::path& path,
                                                      std::initializer_list<std::filesystem::path> roots);

}  // namespace tv
