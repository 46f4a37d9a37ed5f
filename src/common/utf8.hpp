#pragma once
// UTF-8 checks and the few text rules the file commands share.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tv::utf8 {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong forms, surrogates and code
// points above U+10FFFF are ill-formed), or nothing when the whole text is valid.
std::optional<std::size_t> first_invalid(std::string_view bytes);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

// True for the characters Unicode classes as White_Space.
bool is_white_space(char32_t c);

// The text without White_Space characters at either end. Stops at an ill-formed sequence.
std::string_view trim_white_space(std::string_view text);

}  // namespace tv::utf8
