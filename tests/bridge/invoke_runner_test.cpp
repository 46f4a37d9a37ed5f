// The headless runner as tests and benchmarks of every area call it: only the answer on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "fixture.hpp"

namespace tv {
namespace {

struct Outcome {
  int exit_code;
  std::string out;
};

// `home` empty: HOME is unset.
FILE* start_invoke(const std::string& home, const std::string& args) {
  std::string env = home.empty() ? "env -u HOME XDG_DATA_HOME=" : "HOME='" + home + "' XDG_DATA_HOME=";
  std::string command = env + " '" + std::string(TOVALUNE_BUILD_DIR) + "/tovalune-invoke' " + args + " 2>/dev/null";
  return popen(command.c_str(), "r");
}

// The exit code is -1 when the runner did not exit (a signal ended it).
Outcome finish_invoke(FILE* pipe) {
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Outcome run_invoke(const std::string& home, const std::string& args) { return finish_invoke(start_invoke(home, args)); }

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

// The list commands start the instrument input's threads (the device polling, a background Bluetooth LE scan that
// fails at once on a machine without Bluetooth and logs why): the runner ends them before it ends, so that none
// writes to the log or emits while the program's statics go. A crash there came about one run in eight.
TEST(InvokeRunner, TheListCommandsEndCleanlyRunAfterRun) {
  auto home = test::temp_folder("invoke-list");
  constexpr int kRuns = 200, kTogether = 8;
  int crashed = 0;
  std::string first;
  for (int started = 0; started < kRuns; started += kTogether) {
    std::vector<FILE*> running;
    for (int i = 0; i < kTogether; ++i) {
      running.push_back(start_invoke(home.string(), i % 2 ? "tv_midi_list_inputs" : "list_midi_input_devices"));
    }
    for (FILE* pipe : running) {
      Outcome r = finish_invoke(pipe);
      if (r.exit_code == 0 && r.out.starts_with("[")) continue;
      if (crashed++ == 0) first = "exit " + std::to_string(r.exit_code) + ", answer " + r.out;
    }
  }
  std::filesystem::remove_all(home);
  EXPECT_EQ(crashed, 0) << "of " << kRuns << " runs; the first: " << first;
}

}  // namespace
}  // namespace tv
