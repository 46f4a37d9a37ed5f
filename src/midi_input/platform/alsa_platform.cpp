// The Linux platform: ALSA sequencer ports as the native road, rawmidi ports as the legacy road, Bluetooth LE through
// BlueZ.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "midi_input/platform/alsa_rawmidi.hpp"
#include "midi_input/platform/alsa_sequencer.hpp"
#include "midi_input/platform/alsa_support.hpp"
#include "midi_input/platform/bluez_platform.hpp"
#include "midi_input/platform/fake_feed.hpp"
#include "midi_input/platform/fake_platform.hpp"

namespace tv::midi_input {
namespace {

class AlsaPlatform final : public Platform {
 public:
  Result<std::vector<NativePort>> native_ports() override { return alsa::sequencer_ports(); }
  Result<std::unique_ptr<InputPort>> open_native(const std::string& id, MessageHandler handler) override {
    return alsa::open_sequencer_port(id, std::move(handler));
  }
  Result<std::unique_ptr<DeviceWatch>> start_watch(std::function<void(WatchEvent)> on_event) override {
    return alsa::watch_sequencer(std::move(on_event));
  }
  std::optional<std::string> device_nodes_mark() override { return alsa::sound_nodes_mark(); }
  // Calling this again after a successful start does nothing. After a failure nodes_ stays empty,
  // so a later call tries again.
  Status watch_device_nodes() override {
    std::lock_guard lock(nodes_mutex_);
    if (nodes_) return ok_status();
    auto watch = alsa::DeviceNodesWatch::start();
    if (!watch) return fail(watch.error());
    nodes_ = std::move(*watch);
    return ok_status();
  }
  // The pointer is taken under the lock, but the wait runs outside it, so wake_nodes_wait and
  // stop_waits can lock the mutex and wake this wait. With no watch started, it answers Unwatched
  // without waiting.
  NodesWait wait_device_nodes(std::optional<std::uint32_t> ms) override {
    alsa::DeviceNodesWatch* nodes = nullptr;
    {
      std::lock_guard lock(nodes_mutex_);
      if (stopped_) return NodesWait::Stop;
      nodes = nodes_.get();  // kept as long as the platform once made
    }
    auto woke = nodes ? nodes->wait(ms) : NodesWait::Unwatched;
    std::lock_guard lock(nodes_mutex_);
    return stopped_ ? NodesWait::Stop : woke;  // stop_waits() wakes a wait that began before it
  }
  void wake_nodes_wait() override {
    std::lock_guard lock(nodes_mutex_);
    if (nodes_) nodes_->wake();
  }
  std::vector<std::optional<std::string>> legacy_port_names() override { return alsa::rawmidi_port_names(); }
  LegacyOpen open_legacy(std::size_t index, const std::string& name, MessageHandler handler) override {
    return alsa::open_rawmidi_port(index, name, std::move(handler));
  }
  Result<BleScanAnswer> ble_scan() override {
    // The scan's pauses go through sleep_ms, so each one returns false early once stop_waits has
    // run.
    return bluez::scan_unpaired(
        [this](std::chrono::milliseconds time) { return sleep_ms(std::uint32_t(time.count())); });
  }
  Result<std::unique_ptr<BleDevice>> open_ble_by_id(const std::string& raw_id) override {
    return bluez::open_by_id(raw_id);
  }
  Result<std::unique_ptr<BleDevice>> open_ble_by_address(std::uint64_t address) override {
    return bluez::open_by_address(address);
  }
  std::uint64_t wall_ms() override { return alsa::system_wall_ms(); }
  // Answers true when the full time passed and false when stopped. The predicate is checked before
  // waiting, so a platform that is already stopped returns false at once.
  bool sleep_ms(std::uint32_t ms) override {
    std::unique_lock lock(nodes_mutex_);
    return !stop_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
  }
  Status spawn(std::function<void()> body) override { return alsa::spawn_detached(std::move(body)); }
  // Nothing in the class clears stopped_, so after this call every later sleep and node wait ends
  // at once.
  void stop_waits() override {
    std::lock_guard lock(nodes_mutex_);
    stopped_ = true;
    stop_.notify_all();
    if (nodes_) nodes_->wake();
  }

 private:
  std::mutex nodes_mutex_;  // also guards stopped_
  std::unique_ptr<alsa::DeviceNodesWatch> nodes_;
  std::condition_variable stop_;
  bool stopped_ = false;
};

struct PlatformMaker {
  std::string_view name;
  std::shared_ptr<Platform> (*make)();
};
// make_platform looks up names in this table in order.
constexpr PlatformMaker kPlatforms[] = {
    {"alsa", [] { return std::shared_ptr<Platform>(std::make_shared<AlsaPlatform>()); }},
    {"fake", [] { return std::shared_ptr<Platform>(std::make_shared<FakePlatform>()); }},
};

}  // namespace

Result<std::shared_ptr<Platform>> make_platform(std::string_view name) {
  for (const auto& row : kPlatforms) {
    if (row.name == name) return row.make();
  }
  return fail("unknown MIDI platform: " + std::string(name));
}

std::shared_ptr<Platform> make_default_platform() {
  const char* chosen = std::getenv("TOVALUNE_MIDI_PLATFORM");
  // The program's fake has an instrument to play; make_platform("fake") stays the bare scripted one for tests.
  if (chosen && std::string_view(chosen) == "fake") return make_fed_fake_platform();
  auto platform = make_platform(chosen && *chosen ? chosen : "alsa");
  // The dereference of the fallback depends on "alsa" being present in kPlatforms.
  return platform ? *platform : *make_platform("alsa");
}

}  // namespace tv::midi_input
