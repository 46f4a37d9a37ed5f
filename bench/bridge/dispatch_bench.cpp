// The dispatcher without a page: calls per second and median latency of a small inline command and of a spawned one;
// then, with the real instrument commands on this machine's devices, how long a connection status waits when asked
// while a device list is being taken (as the page's hot-plug pass and its start-up step may do at once).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <vector>

#include "bridge/command_table.hpp"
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

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void status_beside_list(tv::AppHandle& app, int rounds) {
  tv::Dispatcher dispatcher(tv::midi_input_command_rows(), app);
  (void)tv::call_and_wait(dispatcher, "get_connected_midi_input", nlohmann::json::object());  // starts the input
  std::vector<double> status_ms, list_ms;
  for (int i = 0; i < rounds; ++i) {
    std::promise<void> listed;
    auto t0 = Clock::now();
    tv::Invocation list{"list_midi_input_devices", nlohmann::json::object(),
                        tv::Resolver("list_midi_input_devices", [&](bool, tv::JsonText) { listed.set_value(); })};
    dispatcher.invoke_handler(list);
    list = tv::Invocation{};
    tv::Answer status = tv::call_and_wait(dispatcher, "get_connected_midi_input", nlohmann::json::object());
    if (!status.ok) std::fprintf(stderr, "get_connected_midi_input failed: %s\n", status.json.c_str());
    status_ms.push_back(ms_since(t0));
    listed.get_future().wait();
    list_ms.push_back(ms_since(t0));
  }
  std::sort(status_ms.begin(), status_ms.end());
  std::sort(list_ms.begin(), list_ms.end());
  std::printf(
      "connection status asked beside a device list, %d rounds: status median %.1f ms (max %.1f), list median %.1f "
      "ms\n",
      rounds, status_ms[status_ms.size() / 2], status_ms.back(), list_ms[list_ms.size() / 2]);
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
  status_beside_list(app, 10);
  return 0;
}
