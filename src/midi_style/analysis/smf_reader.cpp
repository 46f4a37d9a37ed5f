/*
 * Locates the header and the track chunks of a Standard MIDI File in a byte span, first unwrapping
 * an RMID RIFF container when the bytes start with "RIFF". Track bodies are subspans of the
 * caller's bytes, and their offsets are shifted so they count from the start of the original
 * input, not of the unwrapped payload. SMF fields are read big-endian and RIFF sizes
 * little-endian. Every failure returns an Error whose text starts with its kind.
 */
#include "midi_style/analysis/smf_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace tv::midi_style::smf {
namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kMinHeaderLength = 6;
constexpr std::uint16_t kMaxFormat = 2;

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
// The result is false when fewer than four bytes remain at the position, so callers need no
// separate bounds check.
bool has_id(Bytes b, std::size_t at, const char* id) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, id, 4) == 0;
}

// A fault's text starts with its kind: "invalid midi: " when the bytes cannot be read on (they end early or their
// lengths run past the end), "malformed midi: " when they can but break the format's rules.
constexpr const char* kInvalid = "invalid midi: ";
constexpr const char* kMalformed = "malformed midi: ";

Error fault(const char* kind, const char* text) { return fail(kind + std::string(text)); }

template <class A, class... B>
Error fault(const char* kind, const char* format, A arg, B... args) {
  std::array<char, 160> text{};
  std::snprintf(text.data(), text.size(), format, arg, args...);
  return fail(kind + std::string(text.data()));
}

// The SMF inside a RIFF RMID container: the payload of its "data" chunk.
Result<Bytes> unwrap_riff(Bytes bytes) {
  if (bytes.size() < 12) return fault(kInvalid, "RIFF header truncated (%zu bytes)", bytes.size());
  if (!has_id(bytes, 8, "RMID")) return fault(kMalformed, "RIFF file is not of type RMID");
  // The RIFF size counts the bytes after its first 8, and the walk stops at that size or at the
  // end of the bytes, whichever comes first.
  std::size_t limit = std::min<std::size_t>(bytes.size(), std::size_t{8} + le32(bytes.data() + 4));
  std::size_t at = 12;
  while (at + kChunkHeaderSize <= limit) {
    std::size_t size = le32(bytes.data() + at + 4);
    std::size_t body = at + kChunkHeaderSize;
    // Comparing against limit - body avoids overflow in body + size. The loop condition keeps body
    // within limit.
    if (size > limit - body) {
      return fault(kInvalid, "RIFF chunk at byte %zu: length %zu runs past the end", at, size);
    }
    if (has_id(bytes, at, "data")) return bytes.subspan(body, size);
    // RIFF chunks are padded to an even length, so a 5-byte chunk body is followed by the next
    // chunk 6 bytes later.
    at = body + size + (size & 1u);
  }
  return fault(kMalformed, "RIFF file has no data chunk");
}

Result<Header> read_header(Bytes bytes) {
  if (!has_id(bytes, 0, "MThd")) return fault(kInvalid, "not a Standard MIDI File (no MThd header)");
  if (bytes.size() < kChunkHeaderSize) return fault(kInvalid, "header chunk truncated");
  std::size_t length = be32(bytes.data() + 4);
  if (length < kMinHeaderLength) return fault(kMalformed, "header chunk length %zu is below 6", length);
  // Size is at least 8 here, so the subtraction cannot wrap. A length of at least 6 that fits
  // guarantees the three fields read below.
  if (length > bytes.size() - kChunkHeaderSize) {
    return fault(kInvalid, "header chunk length %zu runs past the end", length);
  }
  const std::uint8_t* p = bytes.data() + kChunkHeaderSize;
  Header header{.format = be16(p), .track_count = be16(p + 2), .division = be16(p + 4)};
  if (header.format > kMaxFormat) return fault(kMalformed, "unsupported format %u", unsigned{header.format});
  return header;
}

}  // namespace

Result<Smf> read_smf(Bytes bytes) {
  std::size_t shift = 0;
  if (has_id(bytes, 0, "RIFF")) {
    auto inner = unwrap_riff(bytes);
    if (!inner) return Error{inner.error()};
    // The shift is the payload's position in the original bytes. It is added to every reported
    // offset.
    shift = static_cast<std::size_t>(inner->data() - bytes.data());
    bytes = *inner;
  }
  auto header = read_header(bytes);
  if (!header) return Error{header.error()};
  Smf smf{.header = *header, .tracks = {}};
  // The reservation is capped by what the bytes could hold, so a large announced count cannot
  // force a large allocation.
  smf.tracks.reserve(std::min<std::size_t>(header->track_count, bytes.size() / kChunkHeaderSize));
  // The first chunk follows the header chunk at its declared length, so extra header bytes beyond
  // 6 are skipped.
  std::size_t at = kChunkHeaderSize + be32(bytes.data() + 4);
  while (smf.tracks.size() < header->track_count) {
    if (bytes.size() - at < kChunkHeaderSize) {
      return fault(kInvalid, "file ends after %zu of %u tracks", smf.tracks.size(), unsigned{header->track_count});
    }
    std::size_t length = be32(bytes.data() + at + 4);
    std::size_t body = at + kChunkHeaderSize;
    if (length > bytes.size() - body) {
      return fault(kInvalid, "chunk at byte %zu: length %zu runs past the end of the file", shift + at, length);
    }
    // Chunks other than MTrk are skipped and not counted. The loop runs until the announced number
    // of MTrk chunks is found, and a count of 0 reads no chunks.
    if (has_id(bytes, at, "MTrk")) smf.tracks.push_back({bytes.subspan(body, length), shift + body});
    at = body + length;
  }
  return smf;
}

}  // namespace tv::midi_style::smf
