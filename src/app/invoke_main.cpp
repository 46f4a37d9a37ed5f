// tovalune-invoke COMMAND ['JSON-ARGS']: runs one command through the real dispatcher without a window.
// Standard output carries only the answer: the reply as JSON (exit 0) or the error text (exit 1). Log records and
// anything else the command prints go to standard error. Usage errors exit 2.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/command_table.hpp"
#include "bridge/headless_app.hpp"
#include "bridge/host_router.hpp"
#include "commands/file_commands.hpp"
#include "midi_input/midi_input.hpp"

namespace {

constexpr std::chrono::milliseconds kThreadsEndLimit{10'000};

int usage(const char* why) {
  std::fprintf(stderr, "%s\nusage: tovalune-invoke COMMAND ['JSON-ARGS']\n", why);
  return 2;
}

// Keeps the real standard output for the answer and sends everything else to standard error.
FILE* take_answer_stream() {
  std::fflush(stdout);
  int answer_fd = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return fdopen(answer_fd, "w");
}

std::string error_text(const std::string& json) {
  auto value = nlohmann::json::parse(json, nullptr, false);
  return value.is_string() ? value.get<std::string>() : json;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage("wrong number of arguments");
  auto payload = nlohmann::json::parse(argc == 3 ? argv[2] : "{}", nullptr, false);
  if (payload.is_discarded()) return usage("JSON-ARGS is not valid JSON");
  FILE* answer_out = take_answer_stream();
  if (!answer_out) return usage("cannot keep standard output");

  tv::HeadlessApp app(tv::default_folders());
  tv::commands::tidy_data_folders(app.folders());
  auto authority = tv::AclAuthority::built_in();
  tv::HostRouter router(tv::command_table(), app, authority, {});
  tv::Answer answer = router.call_and_wait(argv[1], std::move(payload));
  std::string text = answer.ok ? answer.json : error_text(answer.json);
  std::fprintf(answer_out, "%s\n", text.c_str());
  std::fclose(answer_out);
  const int code = answer.ok ? 0 : 1;
  // The instrument input's threads (device polling, a background scan that a list command started) use `app` and
  // the log: they end before main's objects and the program's statics go. One that a system call still holds at the
  // limit would meet them torn down, so the process then ends without tearing anything down.
  if (!tv::midi_input::stop_midi_subsystem(kThreadsEndLimit)) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
