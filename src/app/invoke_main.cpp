// tovalune-invoke COMMAND ['JSON-ARGS']: runs one command through the real dispatcher without a window.
// Standard output carries only the answer: the reply as JSON (exit 0) or the error text (exit 1). Log records and
// anything else the command prints go to standard error. Usage errors exit 2.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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
int take_answer_output() {
  std::fflush(stdout);
  int answer_fd = dup(STDOUT_FILENO);
  if (answer_fd >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  return answer_fd;
}

// The answer and its newline in one write where the pipe takes it whole; a short write is continued.
void write_answer(int fd, std::string text) {
  text += '\n';
  std::string_view left = text;
  while (!left.empty()) {
    ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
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
  const int answer_fd = take_answer_output();
  if (answer_fd < 0) return usage("cannot keep standard output");

  tv::HeadlessApp app(tv::default_folders());
  // What interrupted writes left in the data folders goes beside the command, as beside the window: the answer does
  // not wait for a large MIDI cache folder to be listed, and a file a writer holds, or one written in the last
  // minute, is left alone.
  std::thread tidy([&app] { tv::commands::tidy_data_folders(app.folders()); });
  auto authority = tv::AclAuthority::built_in();
  // No window waits on this process: the command's long work runs at the process's own priority.
  tv::HostServices services;
  services.long_work = tv::PoolPriority::Normal;
  tv::HostRouter router(tv::command_table(), app, authority, std::move(services));
  tv::Answer answer = router.call_and_wait(argv[1], std::move(payload));
  write_answer(answer_fd, answer.ok ? std::move(answer.json) : error_text(answer.json));
  close(answer_fd);
  tidy.join();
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
