#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding): padded encoding and strict, canonical decoding.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tv::base64 {

std::string encode(std::span<const std::uint8_t> bytes);

// Accepts only canonical text: a length that is a multiple of four, the padding the last group needs, "=" only at
// the end, no character outside the alphabet, and zero spare bits in the last symbol. The error names the fault
// and, for a bad symbol, its byte value and offset.
Result<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace tv::base64
