// SipHash-1-3 (one compression round, three finalisation rounds) with a 128-bit key, 64-bit result.
#include <bit>
#include <cstring>

#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  // Mixing round of adds, rotations and xors over the four state words; absorb runs it once per
  // message word and finalisation runs it three times.
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void absorb(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

// Packs n bytes (at most 8) little-endian into a word; n of 0 yields 0, which the tail step relies
// on when the length is a multiple of 8.
std::uint64_t load_le(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= std::uint64_t(p[i]) << (8 * i);
  return m;
}

}  // namespace

std::uint64_t siphash13(std::string_view message, std::uint64_t k0, std::uint64_t k1) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  std::size_t len = message.size(), whole = len - len % 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_le(bytes + i, 8));
  // The last word holds the 0 to 7 leftover bytes plus the low byte of the length in its top byte,
  // so an 11-byte message gives 3 tail bytes and 0x0B in bits 56 to 63.
  s.absorb(load_le(bytes + whole, len - whole) | (std::uint64_t(len & 0xFF) << 56));
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace tv::midi_style
