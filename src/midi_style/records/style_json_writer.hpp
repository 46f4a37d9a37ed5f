#pragma once
// The one JSON writer of the style records. Three written forms of the same values:
//   Compact     no white space, keys in field order (command answers);
//   Pretty      two-space indentation, one member or element per line (the cache file);
//   SortedTree  compact, every object's keys in ascending byte order (the cache as a value tree).
// Objects keyed by role name are always in ascending byte order. Floats take their shortest round-trip form and
// keep a decimal point or an exponent; a float that is not finite is written as null.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "midi_style/records/style_fields.hpp"

namespace tv::midi_style {

enum class JsonForm { Compact, Pretty, SortedTree };

// 0.0, 3.0, 0.00001, 1000000000000000.0, 1e-6, 2.5e-7, 1e+16; "null" when not finite.
std::string format_float(double value);
void append_float(std::string& out, double value);
void append_unsigned(std::string& out, unsigned long long value);
void append_signed(std::string& out, long long value);

// Appends `text` as a JSON string. Escapes only the quotation mark, the backslash and control characters; any other
// character is written as it stands. Bytes that are not UTF-8 become U+FFFD, so the output is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

namespace detail {

struct FieldProbe {
  template <class T>
  void operator()(const char*, T&, Presence) {}
};
template <class T>
concept StyleRecord = requires(FieldProbe& probe, T& record) {
  fields(probe, record);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};

using Members = std::vector<std::pair<std::string, std::string>>;  // escaped key, written value

class JsonWriter {
 public:
  JsonWriter(JsonForm form, int depth) : form_(form), depth_(depth) {}

  template <class T>
  std::string value(const T& x) const {
    if constexpr (std::is_same_v<T, bool>) {
      return x ? "true" : "false";
    } else if constexpr (std::is_same_v<T, double>) {
      return format_float(x);
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(x);
    } else if constexpr (std::is_same_v<T, std::string>) {
      std::string out;
      append_json_string(out, x);
      return out;
    } else if constexpr (IsOptional<T>::value) {
      return x ? value(*x) : std::string("null");
    } else if constexpr (IsSequence<T>::value) {
      std::vector<std::string> items;
      for (const auto& item : x) items.push_back(inner().value(item));
      return array(items);
    } else if constexpr (IsTextMap<T>::value) {
      Members members;
      for (const auto& [key, item] : x) members.emplace_back(key_text(key), inner().value(item));
      return object(std::move(members));
    } else {
      static_assert(StyleRecord<const T>, "a style record needs a fields() list");
      Members members;
      auto collect = [&](const char* key, const auto& item, Presence) {
        members.emplace_back(key_text(key), inner().value(item));
      };
      fields(collect, x);
      return object(std::move(members));
    }
  }

 private:
  JsonWriter inner() const { return {form_, depth_ + 1}; }
  static std::string key_text(std::string_view key);
  std::string object(Members members) const;
  std::string array(const std::vector<std::string>& items) const;

  JsonForm form_;
  int depth_;
};

// The compact form appended straight to `out`, with no text of its own for any member: the answers that grow with
// a folder's files are written this way.
template <class T>
void append_compact(std::string& out, const T& x) {
  if constexpr (std::is_same_v<T, bool>) {
    out += x ? "true" : "false";
  } else if constexpr (std::is_same_v<T, double>) {
    append_float(out, x);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    append_signed(out, x);
  } else if constexpr (std::is_integral_v<T>) {
    append_unsigned(out, x);
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_json_string(out, x);
  } else if constexpr (IsOptional<T>::value) {
    if (x) {
      append_compact(out, *x);
    } else {
      out += "null";
    }
  } else if constexpr (IsSequence<T>::value) {
    out += '[';
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (i > 0) out += ',';
      append_compact(out, x[i]);
    }
    out += ']';
  } else if constexpr (IsTextMap<T>::value) {
    out += '{';
    for (bool first = true; const auto& [key, item] : x) {
      if (!first) out += ',';
      first = false;
      append_json_string(out, key);
      out += ':';
      append_compact(out, item);
    }
    out += '}';
  } else {
    static_assert(StyleRecord<const T>, "a style record needs a fields() list");
    out += '{';
    bool first = true;
    auto member = [&](const char* key, const auto& item, Presence) {
      if (!first) out += ',';
      first = false;
      append_json_string(out, key);
      out += ':';
      append_compact(out, item);
    };
    fields(member, x);
    out += '}';
  }
}

}  // namespace detail

// Appends the compact form of `record` to `out`.
template <class R>
void append_json(std::string& out, const R& record) {
  detail::append_compact(out, record);
}

template <class R>
std::string write_json(const R& record, JsonForm form) {
  if (form == JsonForm::Compact) {
    std::string out;
    append_json(out, record);
    return out;
  }
  return detail::JsonWriter(form, 0).value(record);
}

}  // namespace tv::midi_style
