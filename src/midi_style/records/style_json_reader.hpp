#pragma once
// The one reader of the style records. A document is first parsed into a tree that keeps what the record rules
// must see (members in file order with repeated keys, integers apart from other numbers, "-0" apart from "0");
// each record is then read from the tree by its own field list:
//   object or array form; keys matched byte for byte; unknown keys skipped; a record key given twice fails;
//   a missing required field fails, a missing defaulted one keeps its default; an array may stop early only
//   within trailing defaulted fields and may not run past the last field;
//   integers: digits only, within the field's width, no fraction, exponent or "-0";
//   floats: any number; texts: strings; fixed arrays: exactly N numbers; text-keyed maps: objects, a repeated key
//   keeping the later value; null only where a field may hold no value.
// Any failure fails the whole read; no partly read record is kept.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/result.hpp"
#include "midi_style/records/style_fields.hpp"
#include "midi_style/records/style_json_writer.hpp"

namespace tv::midi_style {

struct JsonMember;

struct JsonNode {
  enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t negative_value = 0;  // an integer written with a minus sign; 0 here stands for "-0"
  double float_value = 0;
  std::string text;
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;
};

struct JsonMember {
  std::string key;
  JsonNode value;
};

inline constexpr std::size_t kMaxJsonDepth = 128;

// One JSON document: no byte-order mark, nothing but white space after the root value, at most 128 levels of
// arrays and objects anywhere (skipped values included).
Result<JsonNode> parse_json_document(std::string_view bytes);

namespace detail {

class RecordReader {
 public:
  template <class T>
  bool read(const JsonNode& node, T& out) {
    using K = JsonNode::Kind;
    if constexpr (std::is_same_v<T, bool>) {
      if (node.kind != K::Bool) return fail("expected a boolean");
      out = node.boolean;
      return true;
    } else if constexpr (std::is_same_v<T, double>) {
      return read_double(node, out);
    } else if constexpr (std::is_integral_v<T>) {
      return read_integer(node, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (node.kind != K::String) return fail("expected a string");
      out = node.text;
      return true;
    } else if constexpr (IsOptional<T>::value) {
      if (node.kind == K::Null) {
        out.reset();
        return true;
      }
      typename T::value_type value{};
      if (!read(node, value)) return false;
      out = std::move(value);
      return true;
    } else if constexpr (IsSequence<T>::value) {
      return read_sequence(node, out);
    } else if constexpr (IsTextMap<T>::value) {
      return read_map(node, out);
    } else {
      return read_record(node, out);
    }
  }

  const std::string& reason() const { return reason_; }

 private:
  bool fail(std::string why) {
    if (reason_.empty()) reason_ = std::move(why);
    return false;
  }

  bool read_double(const JsonNode& node, double& out);

  template <class T>
  bool read_integer(const JsonNode& node, T& out) {
    using Limits = std::numeric_limits<T>;
    if (node.kind == JsonNode::Kind::Unsigned && node.unsigned_value <= static_cast<std::uint64_t>(Limits::max())) {
      out = static_cast<T>(node.unsigned_value);
      return true;
    }
    if constexpr (std::is_signed_v<T>) {
      if (node.kind == JsonNode::Kind::Negative && node.negative_value != 0 &&
          node.negative_value >= static_cast<std::int64_t>(Limits::min())) {
        out = static_cast<T>(node.negative_value);
        return true;
      }
    }
    return fail("expected an integer within the field's range");
  }

  template <class T>
  bool read_sequence(const JsonNode& node, std::vector<T>& out) {
    if (node.kind != JsonNode::Kind::Array) return fail("expected an array");
    std::vector<T> values(node.items.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!read(node.items[i], values[i])) return false;
    }
    out = std::move(values);
    return true;
  }

  template <class T, std::size_t N>
  bool read_sequence(const JsonNode& node, std::array<T, N>& out) {
    if (node.kind != JsonNode::Kind::Array || node.items.size() != N) return fail("expected an array of fixed length");
    std::array<T, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
      if (!read(node.items[i], values[i])) return false;
    }
    out = values;
    return true;
  }

  template <class T>
  bool read_map(const JsonNode& node, std::map<std::string, T>& out) {
    if (node.kind != JsonNode::Kind::Object) return fail("expected an object");
    std::map<std::string, T> values;
    for (const auto& member : node.members) {
      T value{};
      if (!read(member.value, value)) return false;
      values.insert_or_assign(member.key, std::move(value));
    }
    out = std::move(values);
    return true;
  }

  template <class R>
  bool read_record(const JsonNode& node, R& out) {
    static_assert(StyleRecord<R>, "a style record needs a fields() list");
    R record{};
    bool good = true;
    if (node.kind == JsonNode::Kind::Object) {
      auto by_key = [&](const char* key, auto& field, Presence presence) {
        if (good) good = read_member(node, key, field, presence);
      };
      fields(by_key, record);
    } else if (node.kind == JsonNode::Kind::Array) {
      std::size_t index = 0;
      auto by_place = [&](const char* key, auto& field, Presence presence) {
        if (!good) return;
        if (index < node.items.size()) {
          good = read(node.items[index], field);
        } else if (presence == Presence::Required) {
          good = fail(std::string("array too short for ") + key);
        }
        ++index;
      };
      fields(by_place, record);
      if (good && node.items.size() > index) good = fail("array longer than the record");
    } else {
      return fail("a record must be an object or an array");
    }
    if (good) out = std::move(record);
    return good;
  }

  template <class F>
  bool read_member(const JsonNode& node, const char* key, F& field, Presence presence) {
    const JsonNode* found = nullptr;
    for (const auto& member : node.members) {
      if (member.key != key) continue;
      if (found) return fail(std::string("repeated key ") + key);
      found = &member.value;
    }
    if (!found) return presence == Presence::Required ? fail(std::string("missing ") + key) : true;
    return read(*found, field);
  }

  std::string reason_;
};

}  // namespace detail

// Reads one record from an already parsed value.
template <class R>
Result<R> read_record(const JsonNode& node) {
  detail::RecordReader reader;
  R record{};
  if (!reader.read(node, record)) return fail(reader.reason());
  return record;
}

// Parses `bytes` as one document and reads its root as a record.
template <class R>
Result<R> read_json(std::string_view bytes) {
  auto document = parse_json_document(bytes);
  if (!document) return fail(document.error());
  return read_record<R>(*document);
}

}  // namespace tv::midi_style
