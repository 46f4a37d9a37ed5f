#pragma once
// The fake instrument of the running program (TOVALUNE_MIDI_PLATFORM=fake): one input port that plays the short
// messages read from a line feed, a file or a named pipe. Lines:
//   now <hex bytes>              played as soon as it is read
//   at <epoch ms> <hex bytes>    played at that wall-clock time (at once when it is past)
// Hex bytes may be spaced or not ("90 3c 64" or "903c64"); blank lines and lines starting with '#' are skipped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "midi_input/platform/platform.hpp"

namespace tv::midi_input {

inline constexpr const char* kFeedPathEnv = "TOVALUNE_FAKE_MIDI_FEED";
inline constexpr const char* kFeedPortNameEnv = "TOVALUNE_FAKE_MIDI_PORT";
inline constexpr std::string_view kDefaultFeedPortName = "Tovalune Test Wind";
inline constexpr std::string_view kFeedPortId = "fake:wind";

struct FeedLine {
  std::optional<std::uint64_t> at_ms;  // none: play now
  std::vector<std::uint8_t> bytes;
};

// A feed line read, or why it cannot be played.
Result<FeedLine> parse_feed_line(std::string_view line);
// True for what the reader skips: blank lines and comments.
bool is_feed_filler(std::string_view line);

// The fake platform with its one port, named by TOVALUNE_FAKE_MIDI_PORT, played from TOVALUNE_FAKE_MIDI_FEED when
// that names a path. It keeps the real clock, sleeping and threads.
std::shared_ptr<Platform> make_fed_fake_platform();

}  // namespace tv::midi_input
