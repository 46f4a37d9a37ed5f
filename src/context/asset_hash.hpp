#pragma once
// The hash of the embedded page table's perfect-hash index. The build-time embedding tool and the program must agree
// on it exactly, so both include this one definition.
#include <cstdint>
#include <string_view>

namespace tv {

constexpr std::uint32_t asset_hash(std::string_view key, std::uint32_t seed) {
  std::uint32_t h = 2166136261u ^ (seed * 0x9E3779B1u);
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

}  // namespace tv
