// The dispatcher without a page: calls per second and median latency of a small inline command and of a spawned one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bridge/headless_app.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void measure(tv::Dispatcher& dispatcher, const char* command, int rounds) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(rounds));
  auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    tv::Answer a = tv::call_and_wait(dispatcher, command, {{"name", "bench"}});
    if (!a.ok) std::fprintf(stderr, "%s failed: %s\n", command, a.json.c_str());
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(micros.begin(), micros.end());
  std::printf("dispatcher %-8s %d calls: %.0f calls/s, median %.2f us, p99 %.2f us\n", command, rounds,
              rounds / seconds, micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
}

}  // namespace

int main() {
  auto root = std::filesystem::temp_directory_path() / "tv-bench-bridge";
  tv::HeadlessApp app(tv::Folders{root, root, root, root});
  auto body = [](tv::AppHandle&, const tv::Args& a) -> tv::Reply {
    auto name = a.text("name");
    if (!name) return tv::fail(name.error());
    return tv::json_string("Hello, " + *name);
  };
  tv::Dispatcher dispatcher({{"inline", tv::RunMode::Inline, body}, {"spawned", tv::RunMode::Spawned, body}}, app);
  measure(dispatcher, "inline", 100000);
  measure(dispatcher, "spawned", 20000);
  return 0;
}
