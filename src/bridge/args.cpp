/*
 * JSON serialisation helpers and the typed readers of Args. Each reader looks a key up in the
 * command's payload and turns a missing key, a wrong type or an out-of-range value into an error
 * that names the key and the command; describe_json_value gives the wording for the offending
 * value.
 */
#include <limits>

#include "common/size_limits.hpp"

#include "bridge/command.hpp"

namespace tv {

JsonText to_json_text(const nlohmann::json& value) {
  // Compact output; the replace handler substitutes invalid UTF-8 instead of throwing.
  return {value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}
JsonText to_json_text(const nlohmann::ordered_json& value) {
  return {value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
}
JsonText json_string(std::string_view text) { return to_json_text(nlohmann::json(std::string(text))); }

// Strings keep their JSON quotes through dump; sequences and maps are named without their
// contents, so messages stay short.
std::string describe_json_value(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + v.dump();
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

Error Args::reject(std::string_view key, std::string_view reason) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
              "`: " + std::string(reason));
}

const nlohmann::json* Args::find(std::string_view key) const {
  // A payload that is not an object makes every key count as missing.
  if (!payload_.is_object()) return nullptr;
  auto it = payload_.find(key);
  return it == payload_.end() ? nullptr : &*it;
}

Result<std::string> Args::text(std::string_view key) const {
  const auto* v = find(key);
  if (!v) return reject(key, "command " + std::string(command_) + " missing required key " + std::string(key));
  if (!v->is_string()) return reject(key, "invalid type: " + describe_json_value(*v) + ", expected a string");
  return v->get<std::string>();
}

Result<std::string> Args::path(std::string_view key) const {
  auto value = text(key);
  if (!value) return value;
  // Checked after the type: a NUL, or more than limits::kPathBytes bytes, is refused.
  if (value->find('\0') != std::string::npos) return reject(key, "a path may not hold a NUL character");
  if (value->size() > limits::kPathBytes) {
    return reject(key, "a path may not be longer than " + std::to_string(limits::kPathBytes) + " bytes");
  }
  return value;
}

Result<std::int32_t> Args::i32(std::string_view key) const {
  const auto* v = find(key);
  if (!v) return reject(key, "command " + std::string(command_) + " missing required key " + std::string(key));
  // A non-negative number may be stored as unsigned, so both forms are range-checked: 3000000000
  // exceeds the int32 maximum and gives "invalid value", -5 passes, and 1.0 is not an integer, so
  // it gives "invalid type".
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) {
      auto u = v->get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(u);
    } else {
      auto s = v->get<std::int64_t>();
      if (s >= std::numeric_limits<std::int32_t>::min() && s <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(s);
      }
    }
    return reject(key, "invalid value: " + describe_json_value(*v) + ", expected i32");
  }
  return reject(key, "invalid type: " + describe_json_value(*v) + ", expected i32");
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key) const {
  const auto* v = find(key);
  // An explicit null reads as absent, just like a missing key.
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return reject(key, "invalid type: " + describe_json_value(*v) + ", expected a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::vector<std::uint8_t>> Args::bytes(std::string_view key) const {
  const auto* v = find(key);
  if (!v) return reject(key, "command " + std::string(command_) + " missing required key " + std::string(key));
  if (!v->is_array()) return reject(key, "invalid type: " + describe_json_value(*v) + ", expected a sequence");
  std::vector<std::uint8_t> out;
  out.reserve(v->size());
  for (const auto& item : *v) {
    // Accepts integers 0 to 255 only: -1 and 256 are refused, and so is 1.5, which gets "invalid
    // value" rather than "invalid type".
    if (!item.is_number_integer() || (!item.is_number_unsigned() && item.get<std::int64_t>() < 0) ||
        (item.is_number_unsigned() && item.get<std::uint64_t>() > 255) ||
        (!item.is_number_unsigned() && item.get<std::int64_t>() > 255)) {
      return reject(key, "invalid value: " + describe_json_value(item) + ", expected u8");
    }
    // Reading as int64 is enough here, since every accepted value is at most 255.
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

}  // namespace tv
