#pragma once
// The sizes past which the backend refuses work, each named in the error it gives.
#include <climits>
#include <cstddef>
#include <cstdint>

namespace tv::limits {

inline constexpr std::uint64_t kMiB = 1024 * 1024;

// The page imports MIDI files of at most 20 MiB: the MIDI cache and the style analysis take no larger ones.
inline constexpr std::uint64_t kMidiFileBytes = 20 * kMiB;
// The user-data document: settings and lists whose pieces carry at most 800,000 base64 characters each.
inline constexpr std::uint64_t kUserDataBytes = 256 * kMiB;
// A text file the player picked to open: the largest the page opens is an exported user-data document.
inline constexpr std::uint64_t kPickedTextBytes = kUserDataBytes;
// A text of the resource folder (an SFZ program).
inline constexpr std::uint64_t kResourceTextBytes = 16 * kMiB;
// The style-profile cache: 24 profiles; a larger file is kept aside like an unreadable one.
inline constexpr std::uint64_t kStyleCacheBytes = 64 * kMiB;
// A path argument: the system's own limit, checked before any work.
inline constexpr std::size_t kPathBytes = PATH_MAX;

}  // namespace tv::limits
