#pragma once
// What every style record declares about its fields: presence when read, and the shared helper types. Each record
// lists its fields once, in written order, in a `fields(visitor, record)` function beside its struct; the writer,
// the reader and the scrubber all walk that one list.
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

namespace tv::midi_style {

enum class Presence : std::uint8_t {
  Required,   // a read without it fails
  Defaulted,  // a read without it keeps the record's default
};

inline constexpr Presence kRequired = Presence::Required;
inline constexpr Presence kDefaulted = Presence::Defaulted;

// Objects keyed by role name (or any text): held and written in ascending byte order of the keys.
template <class T>
using RoleMap = std::map<std::string, T>;

// `RecordOf<X> R` accepts X and const X, so one field list serves reading and writing.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

}  // namespace tv::midi_style
