/*
 * Argument helpers shared by the bridge modules. answer_now wraps a synchronous body so its Reply
 * goes straight to the resolver. The readers turn payload keys into typed values, or into
 * rejection texts that name the command and the key.
 */
#include "bridge/modules.hpp"

namespace tv {

ModuleHandler answer_now(std::function<Reply(const nlohmann::json& payload)> body) {
  // The body is moved into the lambda, so each handler built here holds its own function object.
  return [body = std::move(body)](const nlohmann::json& payload, const Resolver& resolver) {
    resolver.answer(body(payload));
  };
}

Result<std::string> text_arg(std::string_view command, const nlohmann::json& payload, std::string_view key) {
  return Args(command, payload).text(key);
}

std::optional<std::uint32_t> u32_of(const nlohmann::json& value) {
  // Unsigned and signed JSON integers are checked separately; floats, strings, -1 and 4294967296
  // all fall through to nullopt.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFull) {
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 0xFFFFFFFFll) {
    return static_cast<std::uint32_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

Result<std::uint32_t> u32_arg(std::string_view command, const nlohmann::json& payload, std::string_view key) {
  // A payload that is not an object is treated as if the key were missing.
  auto it = payload.is_object() ? payload.find(key) : payload.end();
  std::string where = "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  if (it == payload.end())
    return fail(where + "command " + std::string(command) + " missing required key " + std::string(key));
  auto value = u32_of(*it);
  if (!value) return fail(where + "invalid value: " + it->dump() + ", expected u32");
  return *value;
}

}  // namespace tv
