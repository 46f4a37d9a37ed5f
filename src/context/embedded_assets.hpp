#pragma once
// The page compiled into the program: brotli streams under exact keys, found through a perfect hash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/asset_hash.hpp"

namespace tv {

struct AssetEntry {
  std::string_view key;      // "/index.html"
  const std::uint8_t* data;  // one complete brotli stream; identical files share one stream
  std::size_t size;
};

// Generated at build time by tools/embed. `entries` is in slot order: a key's slot is
// asset_slot(key, displacements[asset_bucket(key)]).
struct AssetTable {
  const AssetEntry* entries;
  std::uint32_t count;
  const std::uint32_t* displacements;
  std::uint32_t bucket_count;
};

// The embedded asset value handed to the context: the table and the two content-security hash lists (always empty,
// since no content-security policy is configured).
struct EmbeddedAssetValue {
  const AssetTable* table = nullptr;
  std::vector<std::string> global_csp_hashes;
  std::vector<std::pair<std::string, std::vector<std::string>>> page_csp_hashes;
};

inline EmbeddedAssetValue embedded_asset_value(const AssetTable& table) { return {&table, {}, {}}; }

// The entry of an exact key of the table, else null.
const AssetEntry* find_asset(const AssetTable& table, std::string_view key);
// The entry's bytes, or nothing when its stream does not decode.
std::optional<std::vector<std::uint8_t>> decode_asset(const AssetEntry& entry);
// The file's bytes, or nothing when the key is not an exact key of the table or its stream does not decode.
std::optional<std::vector<std::uint8_t>> lookup_asset(const AssetTable& table, std::string_view key);
void for_each_asset(const AssetTable& table, const std::function<void(const AssetEntry&)>& visit);
std::vector<std::string> csp_hashes_for(const EmbeddedAssetValue& value, std::string_view page_key);

// Content type by extension (html, css, js, json, ...), else by leading bytes (PNG, WebP, ...), else octet-stream.
std::string_view content_type_for(std::string_view key, std::span<const std::uint8_t> bytes);

struct PageResponse {
  std::string key;  // the key that answered
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

// The keys a request path of the page's own origin may name, in the order they are tried: trailing "/" dropped,
// percent-escapes decoded, then the key, key + ".html", key + "/index.html" and "/index.html".
std::array<std::string, 4> page_request_keys(std::string_view request_path);

// Answers a request path with the first of its keys that is in the table and decodes. Nothing when even the page
// document is missing.
std::optional<PageResponse> serve_page_request(const AssetTable& table, std::string_view request_path);

std::string percent_decode(std::string_view text);

}  // namespace tv
