/*
 * Checks test_dialog_answer: no answer when the text is null or empty, JSON null for "cancel", and
 * otherwise the path, as a string when the flag is false or a one-element array when it is true.
 */
#include "bridge/dialog_test_answer.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DialogTestAnswer, OffUnlessSetThenCancelOrThePath) {
  EXPECT_FALSE(tv::test_dialog_answer(nullptr, false).has_value());
  EXPECT_FALSE(tv::test_dialog_answer("", true).has_value());
  EXPECT_EQ(tv::test_dialog_answer("cancel", false), nlohmann::json(nullptr));
  EXPECT_EQ(tv::test_dialog_answer("cancel", true), nlohmann::json(nullptr));
  EXPECT_EQ(tv::test_dialog_answer("/tmp/out/a b.log", false), nlohmann::json("/tmp/out/a b.log"));
  EXPECT_EQ(tv::test_dialog_answer("/tmp/in.mid", true), nlohmann::json::array({"/tmp/in.mid"}));
}

}  // namespace
