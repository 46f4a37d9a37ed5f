// The headless runner as tests and benchmarks of every area call it: only the answer on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "fixture.hpp"

namespace tv {
namespace {

struct Outcome {
  int exit_code;
  std::string out;
};

// `home` empty: HOME is unset.
Outcome run_invoke(const std::string& home, const std::string& args) {
  std::string env = home.empty() ? "env -u HOME XDG_DATA_HOME=" : "HOME='" + home + "' XDG_DATA_HOME=";
  std::string command = env + " '" + std::string(TOVALUNE_BUILD_DIR) + "/tovalune-invoke' " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(InvokeRunner, PrintsTheAnswerAndExitsByOutcome) {
  auto home = test::temp_folder("invoke");
  struct Case {
    const char* args;
    int exit_code;
    const char* out;
  };
  const Case cases[] = {
      {"'plugin:app|identifier'", 0, "\"com.tovalune.app\"\n"},
      {"'plugin:store|load' '{\"path\":\"s.json\"}'", 0, "1\n"},
      {"TV_READ_TEXT_FILE '{}'", 1, "command TV_READ_TEXT_FILE not found\n"},
      {"'plugin:dialog|ask' '{}'", 1, "Command plugin:dialog|ask not allowed by ACL\n"},
      {"'plugin:dialog|open' '{}'", 1, "dialogs are unavailable without a window\n"},
      {"greet '{not json'", 2, ""},
      {"", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = run_invoke(home.string(), c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
  }
  std::filesystem::remove_all(home);
}

// Without HOME (and without XDG_DATA_HOME) there is no local-data folder: the commands that need it say so instead
// of writing to a folder that everyone may write to.
TEST(InvokeRunner, WithoutHomeTheLocalDataFolderIsUnknown) {
  const std::string unknown = "app_local_data_dir failed: unknown path\n";
  for (const char* args : {"tv_user_data_default_path", "tv_user_data_write_default '{\"content\":\"{}\"}'",
                           "tv_midi_cache_put_b64 '{\"key\":\"k\",\"b64\":\"TWFu\"}'"}) {
    SCOPED_TRACE(args);
    Outcome r = run_invoke("", args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, unknown);
  }
}

}  // namespace
}  // namespace tv
