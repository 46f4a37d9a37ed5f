/*
 * Runs the fake instrument for the live program. make_fed_fake_platform scripts a FakePlatform
 * with one native port. When the feed path variable is set, it also starts a detached thread that
 * reads the feed line by line and injects each parsed message into the fake. FedFakePlatform
 * passes ports, watching and opens through to that fake. It gives the program the real wall clock,
 * detached threads and sleeps that stop_waits ends. Timed lines are held until their wall-clock
 * time and carry it as the message's timestamp.
 */
#include "midi_input/platform/fake_feed.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <spdlog/fmt/fmt.h>

#include "common/log.hpp"
#include "midi_input/platform/fake_platform.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

std::uint64_t now_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The scripted fake as the program sees it: its port, watcher and opens, with the machine's clock and threads.
class FedFakePlatform final : public Platform {
 public:
  explicit FedFakePlatform(std::shared_ptr<FakePlatform> fake) : fake_(std::move(fake)) {}

  Result<std::vector<NativePort>> native_ports() override { return fake_->native_ports(); }
  Result<std::unique_ptr<InputPort>> open_native(const std::string& id, MessageHandler handler) override {
    return fake_->open_native(id, std::move(handler));
  }
  Result<std::unique_ptr<DeviceWatch>> start_watch(std::function<void(WatchEvent)> on_event) override {
    return fake_->start_watch(std::move(on_event));
  }
  std::vector<std::optional<std::string>> legacy_port_names() override { return fake_->legacy_port_names(); }
  LegacyOpen open_legacy(std::size_t index, const std::string& name, MessageHandler handler) override {
    return fake_->open_legacy(index, name, std::move(handler));
  }
  std::uint64_t wall_ms() override { return now_ms(); }
  // Returns true when the whole time passed and false once stop_waits has been called. Because
  // `stopped_` is never reset, every later sleep returns false at once.
  bool sleep_ms(std::uint32_t ms) override {
    std::unique_lock lock(mutex_);
    return !stop_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
  }
  // Threads are detached, and the spawn always reports success.
  Status spawn(std::function<void()> body) override {
    std::thread(std::move(body)).detach();
    return ok_status();
  }
  void stop_waits() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    stop_.notify_all();
  }

 private:
  std::shared_ptr<FakePlatform> fake_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
};

// Writes lower-case hex pairs separated by spaces; for example, {0x90, 0x3c, 0x64} gives "90 3c
// 64".
std::string hex_text(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (auto b : bytes) text += fmt::format("{}{:02x}", text.empty() ? "" : " ", b);
  return text;
}

// A timed line is a note the player played at that wall-clock time: its event carries that time as the instrument's
// own stamp (100 ns units), also when the line reached the feed after it.
void play(FakePlatform& fake, const FeedLine& line) {
  std::optional<std::int64_t> stamp;
  if (line.at_ms) {
    auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(*line.at_ms));
    std::this_thread::sleep_until(at);
    // Converts milliseconds to 100 ns units, so an at_ms of 1,500 gives 15,000,000. For a time
    // already past, sleep_until returns at once but the stamp still holds the scripted time.
    stamp = static_cast<std::int64_t>(*line.at_ms) * 10'000;
  }
  // The logged time is when the bytes were injected, which may lag the scripted time.
  std::uint64_t injected = now_ms();
  int ports = fake.inject(line.bytes, stamp);
  log::info(kMidiTarget, "fake instrument played {} at {} ms to {} port(s)", hex_text(line.bytes), injected, ports);
}

void read_feed(const std::filesystem::path& path, FakePlatform& fake) {
  std::ifstream feed(path);
  if (!feed) {
    log::warn(kMidiTarget, "fake instrument feed {} cannot be opened", path.string());
    return;
  }
  std::string text;
  // Lines are played in order on this one thread, so a line waiting for its time holds back every
  // later line.
  while (std::getline(feed, text)) {
    if (is_feed_filler(text)) continue;
    auto line = parse_feed_line(text);
    if (!line) {
      log::warn(kMidiTarget, "fake instrument feed line skipped ({}): {}", line.error(), text);
      continue;
    }
    play(fake, *line);
  }
}

// A named pipe is read again after each writer closes it; a plain file is read once.
void follow_feed(std::filesystem::path path, std::shared_ptr<FakePlatform> fake) {
  // The path is opened again on each pass; for a named pipe that open waits for the next writer.
  do {
    read_feed(path, *fake);
  } while (std::filesystem::is_fifo(path));
}

std::string env_or(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  // An unset or empty variable gives the fallback.
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

std::shared_ptr<Platform> make_fed_fake_platform() {
  auto fake = std::make_shared<FakePlatform>();
  std::string name = env_or(kFeedPortNameEnv, kDefaultFeedPortName);
  // One scripted answer: a port with the fixed feed id, the chosen name and a udev bus property of
  // usb.
  fake->script_native(
      {std::vector<NativePort>{{std::string(kFeedPortId), name, std::vector<DeviceProperty>{{"udev:ID_BUS", "usb"}}}}});
  std::string path = env_or(kFeedPathEnv, "");
  // With no feed path the port still exists, but nothing is ever played into it.
  if (!path.empty()) {
    log::info(kMidiTarget, "fake instrument \"{}\" plays the feed {}", name, path);
    // The thread holds a reference to the fake, keeping it alive for as long as the feed is
    // followed.
    std::thread(follow_feed, std::filesystem::path(path), fake).detach();
  }
  return std::make_shared<FedFakePlatform>(std::move(fake));
}

}  // namespace tv::midi_input
