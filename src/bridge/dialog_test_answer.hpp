#pragma once
// A fixed answer for the native open and save dialogs, for tests of the real window that cannot click a dialog
// of the system: TOVALUNE_TEST_DIALOG_ANSWER names the path every dialog answers, or "cancel". Off unless set.
#include <optional>

#include <nlohmann/json.hpp>

namespace tv {

inline constexpr const char* kTestDialogAnswerEnv = "TOVALUNE_TEST_DIALOG_ANSWER";

// The answer a dialog gives for the variable's value: nothing when the value is unset or empty (the real dialog
// opens), null for "cancel", else the path (a list of one path for a dialog that allows several).
std::optional<nlohmann::json> test_dialog_answer(const char* value, bool multiple);

}  // namespace tv
