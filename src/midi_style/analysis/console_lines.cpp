#include "midi_style/analysis/console_lines.hpp"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace tv::midi_style {
namespace {

// Writes while SIGPIPE is blocked for this thread; a SIGPIPE raised by the write is taken back before unblocking.
void write_without_sigpipe(const std::string& text) {
  sigset_t pipe_only, previous;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  sigset_t pending_before;
  sigpending(&pending_before);
  bool was_pending = sigismember(&pending_before, SIGPIPE) == 1;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  sigset_t pending_after;
  sigpending(&pending_after);
  if (!was_pending && sigismember(&pending_after, SIGPIPE) == 1) {
    timespec zero{0, 0};
    sigtimedwait(&pipe_only, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void write_console_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  static std::mutex order;
  std::lock_guard lock(order);
  std::fflush(stdout);  // keep the order with anything printed through stdio
  write_without_sigpipe(text);
}

}  // namespace tv::midi_style
