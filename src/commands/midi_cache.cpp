// The on-disk MIDI cache: one file per key in the local-data folder's cache folder, exchanged as base64 text.
#include <cstdint>

#include "commands/file_commands.hpp"
#include "common/base64.hpp"
#include "common/file_io.hpp"
#include "common/size_limits.hpp"
#include "common/text.hpp"

namespace tv::commands {
namespace {

// Only these ASCII bytes pass into a stem unchanged, so a stem never holds a slash and always
// names a file directly inside the cache folder.
bool kept_in_stem(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; skipping these bytes makes a multi-byte
// character give one "_" for its lead byte.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string midi_cache_file_stem(std::string_view key) {
  // The empty key gets a fixed stem of its own, because the loop would otherwise produce an empty
  // file name.
  if (key.empty()) return "midi_cache";
  // Invalid sequences become U+FFFD first, so the character counting below works on well-formed
  // UTF-8. For example, the key "é1" (bytes C3 A9 31) gives "_1".
  const std::string text = text::lossy_utf8(key);
  std::string stem;
  stem.reserve(text.size());
  for (unsigned char c : text) {
    if (kept_in_stem(c)) {
      stem += static_cast<char>(c);
    } else if (!is_continuation(c)) {
      stem += '_';
    }
  }
  return stem;
}

Result<std::filesystem::path> midi_cache_file_path(const AppHandle& app, std::string_view key) {
  auto folder = local_data_folder(app);
  if (!folder) return fail(folder.error());
  // For example, the key "a b" gives <local data>/tovalune-cache/a_b.mid. Keys that differ only in
  // replaced characters, such as "a b" and "a/b", share one file.
  return *folder / kMidiCacheFolderName / (midi_cache_file_stem(key) + ".mid");
}

Reply midi_cache_put_b64(AppHandle& app, const Args& args) {
  auto key = args.text("key");
  if (!key) return fail(key.error());
  auto b64 = args.text("b64");
  if (!b64) return fail(b64.error());
  auto path = midi_cache_file_path(app, *key);
  if (!path) return fail(path.error());
  // Decoded first: a put that fails leaves no folder behind.
  auto bytes = base64::decode(text::trim_white_space(*b64));
  if (!bytes) return fail("base64 decode failed: " + bytes.error());
  // The size is checked after decoding, so the limit applies to the file's bytes rather than to
  // the base64 text; the message states the limit in whole MiB.
  if (bytes->size() > limits::kMidiFileBytes) {
    return fail("write failed: too large: " + std::to_string(bytes->size()) + " bytes, the limit is " +
                std::to_string(limits::kMidiFileBytes / limits::kMiB) + " MiB");
  }
  if (auto written = write_file(*path, std::span<const std::uint8_t>(*bytes)); !written) return fail(written.error());
  return json_string(path_text(*path));
}

Reply midi_cache_path(AppHandle& app, const Args& args) {
  auto key = args.text("key");
  if (!key) return fail(key.error());
  auto path = midi_cache_file_path(app, *key);
  if (!path) return fail(path.error());
  std::error_code ec;
  // An error from exists also counts as a miss. Only presence is checked, not whether the file can
  // be read.
  if (!std::filesystem::exists(*path, ec)) return fail("cache miss");
  return json_string(path_text(*path));
}

Reply midi_cache_read_b64(AppHandle& app, const Args& args) {
  auto key = args.text("key");
  if (!key) return fail(key.error());
  auto path = midi_cache_file_path(app, *key);
  if (!path) return fail(path.error());
  // The read uses the same byte limit that a put enforces.
  auto content = file_io::read_all(*path, limits::kMidiFileBytes);
  if (!content) return fail("read failed: " + content.error());
  // The string's bytes are viewed as unsigned for the encoder, not copied.
  const auto* data = reinterpret_cast<const std::uint8_t*>(content->data());
  return json_string(base64::encode(std::span(data, content->size())));
}

}  // namespace tv::commands
