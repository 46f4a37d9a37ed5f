#pragma once
// The asset protocol's file scope: only files below the resource folder and the MIDI cache folder are served.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/folders.hpp"

namespace tv {

// The scope roots in the configured order: "$RESOURCE/**", "$APPLOCALDATA/tovalune-cache/**".
std::array<std::filesystem::path, 2> asset_scope_roots(const Folders& folders);

// The canonical path of the requested file when it lies inside one of the scope roots (after resolving ".", ".." and
// links), else nothing. `request_path` is the percent-decoded absolute file path of the request.
std::optional<std::filesystem::path> resolve_asset_protocol_path(std::string_view request_path, const Folders& folders);

// What a request's Range header asks of a file of `size` bytes. Only one range of bytes is honoured ("bytes=A-B",
// "bytes=A-", "bytes=-N"); a header that is absent, malformed or asks for several ranges is ignored and the whole file
// is served.
struct ByteRange {
  enum class Kind { Whole, Part, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;  // the first and last byte served when kind is Part
  std::uint64_t last = 0;
};
ByteRange parse_byte_range(std::string_view header, std::uint64_t size);

}  // namespace tv
