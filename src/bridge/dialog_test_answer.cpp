/*
 * Turns the variable's text into a dialog answer: the exact text "cancel" gives null, and any
 * other nonempty text is taken as the path.
 */
#include "bridge/dialog_test_answer.hpp"

#include <string>

namespace tv {

std::optional<nlohmann::json> test_dialog_answer(const char* value, bool multiple) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::string text(value);
  if (text == "cancel") return nlohmann::json(nullptr);
  return multiple ? nlohmann::json::array({text}) : nlohmann::json(text);
}

}  // namespace tv
