#pragma once
// A scripted platform for tests and benchmarks: enumerations answered per call, port opens that fail by kind,
// messages injected from any thread, a settable wall clock, a recording sleeper and a thread spawner that can hold
// or refuse its threads.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "midi_input/platform/platform.hpp"

namespace tv::midi_input {

class FakePlatform final : public Platform {
 public:
  enum class SpawnMode { Hold, Run, Fail };
  struct Opened {
    std::string road;  // "native" or "legacy"
    std::string what;  // the id, or the legacy port name
  };

  // A Bluetooth LE device the fake can open, with its GATT answers.
  struct BleScript {
    std::string raw_id;
    std::optional<std::uint64_t> address;  // opening by address finds it under this number
    bool opens_by_id = true;
    std::optional<std::string> name;
    std::vector<GattAttribute> services;         // the full service list
    std::vector<GattAttribute> characteristics;  // the full characteristic list of any service
    bool filtered_finds = true;                  // false: the UUID-filtered queries answer empty lists
    std::optional<std::string> query_error;      // every GATT query fails with this text
    Result<GattStatus> subscribe = GattStatus::Success;
  };
  struct BleState;

  FakePlatform();

  // Each call takes the next answer; the last one repeats. Before any script: no ports.
  void script_native(std::vector<Result<std::vector<NativePort>>> answers);
  void script_legacy(std::vector<std::vector<std::optional<std::string>>> answers);
  void set_native_open_error(std::optional<std::string> error);
  void set_legacy_open_failure(std::optional<LegacyOpenFailure> failure);
  void set_watch_error(std::optional<std::string> error);
  // What device_nodes_mark answers (none, as at the start: the fake cannot tell).
  void set_device_nodes_mark(std::optional<std::string> mark);
  // The device nodes followed: watch_device_nodes succeeds and each wait_device_nodes takes the next answer, Stop
  // after the last. Before this the fake cannot follow them.
  void script_nodes_waits(std::vector<NodesWait> answers);
  void set_close_throws(bool throws);
  void set_wall_ms(std::uint64_t ms);
  void set_spawn(SpawnMode mode, std::string error = {});
  // sleep_ms answers true this many more times, then false.
  void stop_sleeping_after(std::size_t calls);
  // While held, every native enumeration waits inside native_ports (already counted by native_calls) until released,
  // as a slow device layer keeps a refresh waiting.
  void hold_enumerations();
  void release_enumerations();

  // Calls the watcher's handler as the system would; false when no watcher runs.
  bool fire(WatchEvent event);
  // Delivers the message to every open port; answers how many received it.
  int inject(const RawMessage& message);
  int inject(std::vector<std::uint8_t> bytes, std::optional<std::int64_t> timestamp_100ns = std::nullopt);

  // Bluetooth LE: scan answers (taken like the enumerations; none scripted: an empty scan), openable devices,
  // notifications delivered to every registered value handler (answers how many received it).
  void script_ble_scans(std::vector<Result<BleScanAnswer>> answers);
  // While held, every scan waits inside ble_scan (already counted by ble_scans) until released or stop_waits().
  void hold_ble_scans();
  void release_ble_scans();
  void add_ble_device(BleScript device);
  int inject_ble(std::vector<std::uint8_t> bytes, std::optional<std::int64_t> timestamp_100ns = std::nullopt);
  int ble_handlers() const;
  int ble_scans() const;
  std::vector<std::string> ble_opens() const;  // "id:<raw id>" or "address:<number>", in order

  std::vector<std::uint32_t> sleeps() const;
  std::vector<std::optional<std::uint32_t>> nodes_waits() const;  // the time limit of each wait, in order
  int nodes_wakes() const;
  std::vector<std::function<void()>> take_held();
  std::vector<Opened> opened() const;
  int open_ports() const;
  int native_calls() const;
  int legacy_calls() const;

  Result<std::vector<NativePort>> native_ports() override;
  Result<std::unique_ptr<InputPort>> open_native(const std::string& id, MessageHandler handler) override;
  Result<std::unique_ptr<DeviceWatch>> start_watch(std::function<void(WatchEvent)> on_event) override;
  std::optional<std::string> device_nodes_mark() override;
  Status watch_device_nodes() override;
  NodesWait wait_device_nodes(std::optional<std::uint32_t> ms) override;
  void wake_nodes_wait() override;
  std::vector<std::optional<std::string>> legacy_port_names() override;
  LegacyOpen open_legacy(std::size_t index, const std::string& name, MessageHandler handler) override;
  Result<BleScanAnswer> ble_scan() override;
  Result<std::unique_ptr<BleDevice>> open_ble_by_id(const std::string& raw_id) override;
  Result<std::unique_ptr<BleDevice>> open_ble_by_address(std::uint64_t address) override;
  std::uint64_t wall_ms() override;
  bool sleep_ms(std::uint32_t ms) override;
  Status spawn(std::function<void()> body) override;
  // From then on sleep_ms answers false, wait_device_nodes Stop and ble_scan an error, a held scan included.
  void stop_waits() override;

  struct PortState;
  struct WatchState;

 private:
  std::unique_ptr<InputPort> make_port(std::string road, std::string what, MessageHandler handler);
  void stop_ble_scans();

  mutable std::mutex mutex_;
  std::deque<Result<std::vector<NativePort>>> native_;
  std::deque<std::vector<std::optional<std::string>>> legacy_;
  int native_calls_ = 0;
  bool enumerations_held_ = false;
  std::condition_variable enumerations_released_;
  int legacy_calls_ = 0;
  std::optional<std::string> native_open_error_;
  std::optional<LegacyOpenFailure> legacy_open_failure_;
  std::optional<std::string> watch_error_;
  std::optional<std::string> nodes_mark_;
  std::optional<std::deque<NodesWait>> nodes_waits_left_;
  std::vector<std::optional<std::uint32_t>> nodes_waits_;
  int nodes_wakes_ = 0;
  std::shared_ptr<WatchState> watch_;
  bool close_throws_ = false;
  std::uint64_t wall_ms_ = 1'700'000'000'000;
  std::vector<std::uint32_t> sleeps_;
  std::optional<std::size_t> sleeps_left_;
  bool stopped_ = false;
  SpawnMode spawn_mode_ = SpawnMode::Hold;
  std::string spawn_error_;
  std::vector<std::function<void()>> held_;
  std::vector<Opened> opened_;
  std::vector<std::weak_ptr<PortState>> ports_;
  const std::shared_ptr<BleState> ble_;
};

}  // namespace tv::midi_input
