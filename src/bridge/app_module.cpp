/*
 * Registers three commands that answer at once with fixed values of the application configuration,
 * each as a JSON string.
 */
#include "bridge/modules.hpp"
#include "context/app_config.hpp"

namespace tv {

namespace {

struct AppFact {
  std::string_view command;
  std::string_view value;
};

constexpr AppFact kFacts[] = {
    {"plugin:app|version", kAppConfiguration.version},
    {"plugin:app|name", kAppConfiguration.product_name},
    {"plugin:app|identifier", kAppConfiguration.identifier},
};

}  // namespace

void add_app_module(ModuleTable& table) {
  for (const auto& fact : kFacts) {
    // An entry of the same command name already in the table is replaced.
    table[std::string(fact.command)] =
        answer_now([value = fact.value](const nlohmann::json&) -> Reply { return json_string(value); });
  }
}

}  // namespace tv
