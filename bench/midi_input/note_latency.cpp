// From a message injected on the platform's receive thread to the emitted `tv-midi-input` payload: median and 99th
// percentile over many notes. Goal: median under 50 us, 99th percentile under 1 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "common/log.hpp"
#include "midi_input/platform/fake_platform.hpp"
#include "midi_input/runtime.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the program's app handle: only `tv-midi-input` emits are timed, each overwriting
// `emitted_at` and adding its payload size to `bytes`.
class TimingApp final : public tv::AppHandle {
 public:
  const tv::Folders& folders() const override { return folders_; }
  void emit(std::string_view event, std::string payload) override {
    if (event != "tv-midi-input") return;
    emitted_at = Clock::now();
    bytes += payload.size();
  }
  tv::Result<std::string> clipboard_text() override { return tv::fail("none"); }
  Clock::time_point emitted_at;
  std::size_t bytes = 0;

 private:
  tv::Folders folders_;
};

// Takes a copy, sorts it and picks the nearest lower rank p·(n−1): with 5 samples, p = 0.5 gives
// index 2 and p = 1.0 gives the last, the maximum.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  int notes = argc > 1 ? std::atoi(argv[1]) : 50'000;
  tv::log::set_max_level(tv::log::Level::Warn);
  // The fake platform is scripted with one native port and one legacy name, so `connect_device`
  // below has a port to open.
  auto platform = std::dynamic_pointer_cast<tv::midi_input::FakePlatform>(*tv::midi_input::make_platform("fake"));
  platform->script_native({std::vector<tv::midi_input::NativePort>{{"alsa-seq:20:0:YDS", "YDS-120", {}}}});
  platform->script_legacy({{"YDS-120"}});
  tv::midi_input::MidiInput input(platform);
  TimingApp app;
  if (!input.connect_device(app, "alsa-seq:20:0:YDS")) {
    std::fprintf(stderr, "connect failed\n");
    return 1;
  }
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(notes));
  std::thread receive([&] {
    for (int i = 0; i < notes; ++i) {
      // Even notes are note-on (0x90) and odd ones note-off (0x80), key 60, velocity 100;
      // timestamps rise by 10,000 from 10,000.
      std::vector<std::uint8_t> message = {static_cast<std::uint8_t>(i % 2 ? 0x80 : 0x90), 60, 100};
      auto start = Clock::now();
      platform->inject(tv::midi_input::RawMessage{std::move(message), std::int64_t{10'000} * (i + 1)});
      // Each sample is the latest emit time read right after `inject` returns, minus the time just
      // before it.
      micros.push_back(std::chrono::duration<double, std::micro>(app.emitted_at - start).count());
    }
  });
  // `micros` is written only by the receive thread, so it is read only after the join.
  receive.join();
  std::printf("note to tv-midi-input payload over %d notes: median %.2f us, p99 %.2f us, max %.2f us "
              "(goal: median < 50 us, p99 < 1000 us)\n",
              notes, percentile(micros, 0.5), percentile(micros, 0.99), percentile(micros, 1.0));
  return 0;
}
