#pragma once
// The instrument input's state and operations. One MidiInput per process serves the program (process_midi_input);
// tests build their own over the fake platform.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/app_handle.hpp"
#include "common/result.hpp"
#include "midi_input/events.hpp"
#include "midi_input/guarded.hpp"
#include "midi_input/platform/platform.hpp"
#include "midi_input/records.hpp"

namespace tv::midi_input {

inline constexpr std::string_view kRuntimePoisoned = "MIDI runtime lock poisoned";

enum class ConnectionKind { None, Native, Legacy, Ble };

struct MidiConnection {
  ConnectionKind kind = ConnectionKind::None;
  std::unique_ptr<InputPort> port;
  bool open() const { return kind != ConnectionKind::None; }
  void close() {
    if (port) port->close();
    port.reset();
    kind = ConnectionKind::None;
  }
};

// Closing outside the runtime lock: a failure to close leaves nothing to report.
inline void close_quietly(MidiConnection& connection) {
  try {
    connection.close();
  } catch (...) {
    connection.port.reset();
    connection.kind = ConnectionKind::None;
  }
}

struct RuntimeState {
  std::vector<MidiDevice> devices;
  std::vector<MidiDevice> ble_cache;
  std::uint64_t ble_cache_updated_ms = 0;
  std::uint64_t last_ble_scan_ms = 0;  // the last background scan start; 0 = never
  bool scan_in_progress = false;
  std::optional<std::string> connected_id;
  std::optional<std::string> connected_name;
  MidiConnection connection;
  std::map<std::string, MidiLatencyProfile> latency_profiles;
  std::unique_ptr<DeviceWatch> watcher;
  bool watching = false;                    // the watcher runs and announces the native ports that come and go
  std::optional<std::string> polled_nodes;  // the device nodes' mark at the last poll that enumerated
  bool initialized = false;
  bool poll_started = false;
  MidiTransport connected_transport = MidiTransport::Unknown;
  std::uint64_t applied_generation = 0;       // the refresh whose list is in `devices`
  std::optional<std::string> native_failure;  // the reason the last native enumeration failed, if it did
  std::optional<std::string> ble_failure;     // the reason the last Bluetooth LE scan failed, if it did
};

class RefreshRecords;

class MidiInput {
 public:
  explicit MidiInput(std::shared_ptr<Platform> platform)
      : platform_(std::move(platform)), runtime_(std::string(kRuntimePoisoned)) {}
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  Status init(AppHandle& app);
  void poll_once(AppHandle& app);
  void poll_loop(AppHandle& app);

  Result<std::vector<MidiDevice>> refresh(AppHandle& app, std::string_view source);
  // `changed` (when given) tells whether the list differed from the one it replaced.
  Status apply_device_list(AppHandle& app, const std::vector<MidiDevice>& list, std::string_view source,
                           std::uint64_t generation, bool* changed = nullptr);
  std::uint64_t next_generation() { return generation_.fetch_add(1) + 1; }

  Result<std::vector<MidiDevice>> list_devices(AppHandle& app);
  Result<ConnectionFacts> connect_device(AppHandle& app, std::string_view device_id);
  Result<ConnectionFacts> connect_by_name(AppHandle& app, std::string_view input_name);
  Result<ConnectionFacts> connect_legacy_port(AppHandle& app, const MidiDevice& device);
  Result<ConnectionFacts> disconnect(AppHandle& app);
  Result<ConnectionFacts> connection_status(AppHandle& app);
  Result<MidiLatencyProfile> set_latency_profile(std::string_view device_id, std::int32_t offset_ms,
                                                 const std::optional<std::string>& transport_override);
  Result<std::optional<MidiInputEvent>> last_event() { return events_.last_event(); }

  // The Bluetooth LE background scan: started by the list command, at most one at a time.
  Status start_ble_scan_if_due(AppHandle& app);
  void ble_background_scan(AppHandle& app, const std::string& source);
  void commit_ble_scan_result(const std::vector<MidiDevice>& result);

  EventSink& events() { return events_; }
  Guarded<RuntimeState>& runtime() { return runtime_; }

  // For the end of the program: every thread of the instrument input (the polling thread, a background scan, the
  // device watcher, the open input's receiver) is told to end and waited for, at most `limit`; once this answers
  // true none of them runs, emits or logs any more. Later calls start no thread. False when one still runs at the
  // limit (a system call that does not return): the caller then ends the process without tearing anything down.
  bool stop(std::chrono::milliseconds limit);
  bool stopping() const;

 private:
  // The threads started through spawn() that have not ended yet.
  struct Threads {
    mutable std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool stopping = false;
  };
  // Runs `body` on a thread of the platform, counted until it ends (or is dropped without running); refused once
  // stop() has begun.
  Status spawn(std::function<void()> body);

  void start_watch(AppHandle& app);
  void start_polling(AppHandle& app);
  std::vector<MidiDevice> native_list(RefreshRecords& records);
  bool failure_is_new(std::optional<std::string> RuntimeState::*last, const std::optional<std::string>& reason);
  std::vector<MidiDevice> legacy_list(RefreshRecords& records);
  std::vector<MidiDevice> ble_candidates();
  Result<std::optional<MidiDevice>> resolve(const std::string& key);
  Result<ConnectionFacts> connect_native(AppHandle& app, const MidiDevice& device);
  Result<ConnectionFacts> connect_ble(AppHandle& app, const MidiDevice& device);
  Result<ConnectionFacts> store_ble_link(AppHandle& app, const MidiDevice& device, std::unique_ptr<InputPort> link);
  MessageHandler ble_receive_handler(AppHandle& app, const MidiDevice& device);
  Result<ConnectionFacts> store_connection(AppHandle& app, const MidiDevice& device, ConnectionKind kind,
                                           std::unique_ptr<InputPort> port);
  MessageHandler note_handler(AppHandle& app, const MidiDevice& device, bool native_clock);

  std::shared_ptr<Platform> platform_;
  EventSink events_;
  Guarded<RuntimeState> runtime_;
  std::atomic<std::uint64_t> generation_{0};
  const std::shared_ptr<Threads> threads_ = std::make_shared<Threads>();
};

// The program's one instance over the default platform; created on first use and never destroyed: the program ends
// its threads with stop_midi_subsystem() before it ends.
MidiInput& process_midi_input();

}  // namespace tv::midi_input
