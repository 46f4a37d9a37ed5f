/*
 * Finds, unpacks and types the page files compiled into the program. find_asset maps a key to its
 * single candidate slot through a two-level hash and confirms it by exact key comparison.
 * decode_asset streams the entry's brotli data into a vector, and lookup_asset joins the two.
 * serve_page_request expands a request path into fallback keys with page_request_keys and answers
 * with the first key that decodes, typed by content_type_for. The functions keep no state between
 * calls.
 */
#include "context/embedded_assets.hpp"

#include <brotli/decode.h>

#include "common/log.hpp"

namespace tv {

const AssetEntry* find_asset(const AssetTable& table, std::string_view key) {
  // An empty table has no slot to land in, and returning here also keeps the modulo below from
  // dividing by zero.
  if (table.count == 0 || table.bucket_count == 0) return nullptr;
  // The first hash, with seed 0, picks a bucket; that bucket's displacement seeds the second hash,
  // which picks the slot in the order the entries are stored.
  std::uint32_t bucket = asset_hash(key, 0) % table.bucket_count;
  std::uint32_t slot = asset_hash(key, table.displacements[bucket]) % table.count;
  const AssetEntry& entry = table.entries[slot];
  // Every key, present or not, lands on some slot, so only this exact comparison tells a table key
  // from any other.
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> lookup_asset(const AssetTable& table, std::string_view key) {
  const AssetEntry* entry = find_asset(table, key);
  if (!entry) return std::nullopt;
  return decode_asset(*entry);
}

std::optional<std::vector<std::uint8_t>> decode_asset(const AssetEntry& entry) {
  std::vector<std::uint8_t> out;
  // The compressed size is only a first capacity; the vector grows past it as chunks arrive.
  out.reserve(entry.size);
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::size_t avail_in = entry.size;
  const std::uint8_t* next_in = entry.data;
  BrotliDecoderResult result;
  // The loop runs until the decoder neither asks for more output room nor holds unread output; a
  // truncated stream stops it with a result other than success.
  do {
    std::size_t avail_out = 0;
    // With no output buffer offered, the decoder keeps what it produces inside itself, and
    // BrotliDecoderTakeOutput hands that over chunk by chunk.
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, nullptr, nullptr);
    std::size_t chunk = 0;
    const std::uint8_t* produced = BrotliDecoderTakeOutput(state, &chunk);
    out.insert(out.end(), produced, produced + chunk);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT || BrotliDecoderHasMoreOutput(state));
  // The state is freed before the result is checked, so the success and failure paths both release
  // it.
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

void for_each_asset(const AssetTable& table, const std::function<void(const AssetEntry&)>& visit) {
  // Entries are visited in slot order, which follows the hash, not the keys.
  for (std::uint32_t i = 0; i < table.count; ++i) visit(table.entries[i]);
}

std::vector<std::string> csp_hashes_for(const EmbeddedAssetValue& value, std::string_view page_key) {
  // The global hashes come first, then the lists of every page entry whose key equals page_key, in
  // stored order; two entries with the same key both contribute.
  std::vector<std::string> out = value.global_csp_hashes;
  for (const auto& [key, hashes] : value.page_csp_hashes) {
    if (key == page_key) out.insert(out.end(), hashes.begin(), hashes.end());
  }
  return out;
}

namespace {
struct ExtensionType {
  std::string_view ext;
  std::string_view type;
};
constexpr ExtensionType kByExtension[] = {
    {".html", "text/html"},     {".htm", "text/html"},         {".css", "text/css"},
    {".js", "text/javascript"}, {".mjs", "text/javascript"},   {".json", "application/json"},
    {".svg", "image/svg+xml"},  {".wasm", "application/wasm"}, {".txt", "text/plain"},
};

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool starts_with(std::span<const std::uint8_t> b, std::string_view magic, std::size_t at = 0) {
  if (b.size() < at + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (b[at + i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string_view content_type_for(std::string_view key, std::span<const std::uint8_t> bytes) {
  // An extension match wins over the leading bytes. The suffix comparison is case-sensitive, so a
  // key ending in ".HTML" falls through to the byte checks.
  for (const auto& row : kByExtension) {
    if (ends_with(key, row.ext)) return row.type;
  }
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
  // WebP and WAV start with the same tag and differ only in the tag at byte offset 8.
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return "image/webp";
  if (starts_with(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with(bytes, "GIF8")) return "image/gif";
  if (starts_with(bytes, "OggS")) return "audio/ogg";
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WAVE", 8)) return "audio/wav";
  return "application/octet-stream";
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the '%'; otherwise the '%' is copied as it is. For
    // example, "a%2Fb" becomes "a/b", while "%zz" stays "%zz".
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::array<std::string, 4> page_request_keys(std::string_view request_path) {
  std::string path(request_path);
  // Only one trailing slash is dropped, and before decoding, so an escaped slash at the end
  // survives as "/".
  if (!path.empty() && path.back() == '/') path.pop_back();
  path = percent_decode(path);
  // Traced: "/docs/" becomes "docs" and yields "/docs", "/docs.html", "/docs/index.html" and
  // "/index.html". An empty path or "/" becomes "index.html", so the first and last keys are both
  // "/index.html".
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  const std::string key = "/" + path;
  return {key, key + ".html", key + "/index.html", "/index.html"};
}

std::optional<PageResponse> serve_page_request(const AssetTable& table, std::string_view request_path) {
  for (const auto& candidate : page_request_keys(request_path)) {
    // A key missing from the table and a key whose stream fails to decode both fall through to the
    // next key.
    if (auto bytes = lookup_asset(table, candidate)) {
      PageResponse response{candidate, std::string(content_type_for(candidate, *bytes)), std::move(*bytes)};
      return response;
    }
    log::debug(log::kShellTarget, "asset {} not found, trying the next fallback", candidate);
  }
  return std::nullopt;
}

}  // namespace tv
