/*
 * Implements the scripted FakePlatform. One platform mutex guards every scripted answer, counter
 * and record. Each opened port and the device watcher keep their own small state with their own
 * mutex, shared through shared_ptr with the objects handed out. Enumerations take answers from
 * deques in which the last answer repeats. Opens check the requested port against the answer the
 * next enumeration would give. inject and open_ports copy the live port states out under the
 * platform lock and only then lock each port, because a delivering handler holds its port's lock
 * and may take the platform's.
 */
#include "midi_input/platform/fake_platform.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace tv::midi_input {

// inject holds this mutex while it calls the handler, and mark_closed sets `closed` under it, so
// once a close returns no delivery is running and none follows.
struct FakePlatform::PortState {
  std::mutex mutex;
  MessageHandler handler;
  bool closed = false;
};

struct FakePlatform::WatchState {
  std::mutex mutex;
  std::function<void(WatchEvent)> on_event;
};

namespace {

class FakePort final : public InputPort {
 public:
  // close_throws and platform_mutex refer to the platform's own members. A later set_close_throws
  // therefore affects ports that are already open, and a port must be closed or destroyed before
  // its FakePlatform.
  FakePort(std::shared_ptr<FakePlatform::PortState> state, const bool& close_throws, std::mutex& platform_mutex)
      : state_(std::move(state)), close_throws_(close_throws), platform_mutex_(platform_mutex) {}
  // Destruction marks the port closed without looking at close_throws, so destroying a port never
  // throws.
  ~FakePort() override { mark_closed(); }
  void close() override {
    {
      std::lock_guard lock(platform_mutex_);
      // The flag is read under the platform mutex because set_close_throws writes it there. The
      // lock is dropped before the port's lock is taken, so the two are never held together here.
      if (close_throws_) throw std::runtime_error("port close failed");
    }
    // When close throws, the port stays open and keeps receiving until it is destroyed.
    mark_closed();
  }

 private:
  void mark_closed() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
  }
  std::shared_ptr<FakePlatform::PortState> state_;
  const bool& close_throws_;
  std::mutex& platform_mutex_;
};

class FakeWatch final : public DeviceWatch {
 public:
  explicit FakeWatch(std::shared_ptr<FakePlatform::WatchState> state) : state_(std::move(state)) {}
  // Clearing the handler makes later fire calls return false. A fire that already copied the
  // handler may still call it once.
  ~FakeWatch() override {
    std::lock_guard lock(state_->mutex);
    state_->on_event = nullptr;
  }

 private:
  std::shared_ptr<FakePlatform::WatchState> state_;
};

// Example: with the queue [A, B], calls answer A, B, B, B and so on. An empty queue answers the
// fallback and stays empty.
template <class T>
T next_answer(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T answer = queue.front();
  if (queue.size() > 1) queue.pop_front();
  return answer;
}

}  // namespace

void FakePlatform::script_native(std::vector<Result<std::vector<NativePort>>> answers) {
  std::lock_guard lock(mutex_);
  // Assigning replaces any answers still queued; an empty script brings back the fallback answer.
  native_.assign(answers.begin(), answers.end());
}
void FakePlatform::script_legacy(std::vector<std::vector<std::optional<std::string>>> answers) {
  std::lock_guard lock(mutex_);
  legacy_.assign(answers.begin(), answers.end());
}
void FakePlatform::set_native_open_error(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  native_open_error_ = std::move(error);
}
void FakePlatform::set_legacy_open_failure(std::optional<LegacyOpenFailure> failure) {
  std::lock_guard lock(mutex_);
  legacy_open_failure_ = failure;
}
void FakePlatform::set_watch_error(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  watch_error_ = std::move(error);
}
void FakePlatform::set_close_throws(bool throws) {
  std::lock_guard lock(mutex_);
  close_throws_ = throws;
}
void FakePlatform::set_wall_ms(std::uint64_t ms) {
  std::lock_guard lock(mutex_);
  wall_ms_ = ms;
}
void FakePlatform::set_spawn(SpawnMode mode, std::string error) {
  std::lock_guard lock(mutex_);
  spawn_mode_ = mode;
  spawn_error_ = std::move(error);
}
void FakePlatform::stop_sleeping_after(std::size_t calls) {
  std::lock_guard lock(mutex_);
  sleeps_left_ = calls;
}

// The handler is copied out under each lock in turn and called with no lock held, so it may call
// back into the platform.
bool FakePlatform::fire(WatchEvent event) {
  std::shared_ptr<WatchState> watch;
  {
    std::lock_guard lock(mutex_);
    watch = watch_;
  }
  if (!watch) return false;
  std::function<void(WatchEvent)> on_event;
  {
    std::lock_guard lock(watch->mutex);
    on_event = watch->on_event;
  }
  if (!on_event) return false;
  on_event(event);
  return true;
}

// Ports whose state has been destroyed fail to lock and are skipped. ports_ keeps their expired
// weak_ptrs.
int FakePlatform::inject(const RawMessage& message) {
  std::vector<std::shared_ptr<PortState>> live;
  {
    std::lock_guard lock(mutex_);
    for (auto& weak : ports_) {
      if (auto port = weak.lock()) live.push_back(std::move(port));
    }
  }
  int delivered = 0;
  for (auto& port : live) {
    std::lock_guard lock(port->mutex);
    if (port->closed) continue;
    port->handler(message);
    ++delivered;
  }
  return delivered;
}

int FakePlatform::inject(std::vector<std::uint8_t> bytes, std::optional<std::int64_t> timestamp_100ns) {
  return inject(RawMessage{std::move(bytes), timestamp_100ns});
}

std::vector<std::uint32_t> FakePlatform::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}
std::vector<std::function<void()>> FakePlatform::take_held() {
  std::lock_guard lock(mutex_);
  return std::exchange(held_, {});
}
std::vector<FakePlatform::Opened> FakePlatform::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}
// Counts port states that are still alive and not yet closed; a closed port still held by a test
// does not count.
int FakePlatform::open_ports() const {
  std::vector<std::shared_ptr<PortState>> live;
  {
    // A port's lock is never taken under the platform's: a delivering handler holds it and may read the clock.
    std::lock_guard lock(mutex_);
    for (const auto& weak : ports_) {
      if (auto port = weak.lock()) live.push_back(std::move(port));
    }
  }
  int open = 0;
  for (const auto& port : live) {
    std::lock_guard port_lock(port->mutex);
    open += port->closed ? 0 : 1;
  }
  return open;
}
int FakePlatform::native_calls() const {
  std::lock_guard lock(mutex_);
  return native_calls_;
}
int FakePlatform::legacy_calls() const {
  std::lock_guard lock(mutex_);
  return legacy_calls_;
}

void FakePlatform::hold_enumerations() {
  std::lock_guard lock(mutex_);
  enumerations_held_ = true;
}

// The flag is cleared under the lock and waiters are notified after it is released; each waiter
// rechecks the flag before it returns.
void FakePlatform::release_enumerations() {
  {
    std::lock_guard lock(mutex_);
    enumerations_held_ = false;
  }
  enumerations_released_.notify_all();
}

Result<std::vector<NativePort>> FakePlatform::native_ports() {
  std::unique_lock lock(mutex_);
  ++native_calls_;
  // The call is counted before the wait, so a test can see native_calls rise while the call is
  // held. The wait releases the mutex, so setters and other calls proceed meanwhile.
  enumerations_released_.wait(lock, [this] { return !enumerations_held_; });
  return next_answer(native_, Result<std::vector<NativePort>>(std::vector<NativePort>{}));
}

// Callers already hold mutex_. The open is recorded in opened_ and its state in ports_ before the
// port object is returned.
std::unique_ptr<InputPort> FakePlatform::make_port(std::string road, std::string what, MessageHandler handler) {
  auto state = std::make_shared<PortState>();
  state->handler = std::move(handler);
  opened_.push_back({std::move(road), std::move(what)});
  ports_.push_back(state);
  return std::make_unique<FakePort>(state, close_throws_, mutex_);
}

Result<std::unique_ptr<InputPort>> FakePlatform::open_native(const std::string& id, MessageHandler handler) {
  std::lock_guard lock(mutex_);
  if (native_open_error_) return fail(*native_open_error_);
  // Like the system, opens only ports that its enumeration lists now.
  auto listed = native_.empty()        ? std::vector<NativePort>{}
                : native_.front().ok() ? native_.front().value()
                                       : std::vector<NativePort>{};
  // With no script or an error answer, the listing is empty and every id is refused.
  bool known = std::any_of(listed.begin(), listed.end(), [&](const NativePort& p) { return p.id == id; });
  if (!known) return fail("no input port with id " + id);
  return make_port("native", id, std::move(handler));
}

Result<std::unique_ptr<DeviceWatch>> FakePlatform::start_watch(std::function<void(WatchEvent)> on_event) {
  std::lock_guard lock(mutex_);
  if (watch_error_) return fail(*watch_error_);
  // A new watch replaces the platform's pointer. An older FakeWatch clears only its own state, so
  // fire reaches only the newest watcher.
  watch_ = std::make_shared<WatchState>();
  watch_->on_event = std::move(on_event);
  return std::unique_ptr<DeviceWatch>(std::make_unique<FakeWatch>(watch_));
}

void FakePlatform::set_device_nodes_mark(std::optional<std::string> mark) {
  std::lock_guard lock(mutex_);
  nodes_mark_ = std::move(mark);
}

std::optional<std::string> FakePlatform::device_nodes_mark() {
  std::lock_guard lock(mutex_);
  return nodes_mark_;
}

void FakePlatform::script_nodes_waits(std::vector<NodesWait> answers) {
  std::lock_guard lock(mutex_);
  // emplace replaces any earlier script, and it also switches the platform into following the
  // nodes, even with an empty script.
  nodes_waits_left_.emplace(answers.begin(), answers.end());
}

Status FakePlatform::watch_device_nodes() {
  std::lock_guard lock(mutex_);
  // Until a script is given, the base class's error is answered.
  if (!nodes_waits_left_) return Platform::watch_device_nodes();
  return ok_status();
}

Platform::NodesWait FakePlatform::wait_device_nodes(std::optional<std::uint32_t> ms) {
  std::lock_guard lock(mutex_);
  // Stop is checked first, and neither a stopped wait nor an Unwatched wait is recorded in
  // nodes_waits_. A wait past the end of the script is recorded and answers Stop.
  if (stopped_) return NodesWait::Stop;
  if (!nodes_waits_left_) return NodesWait::Unwatched;
  nodes_waits_.push_back(ms);
  if (nodes_waits_left_->empty()) return NodesWait::Stop;
  auto answer = nodes_waits_left_->front();
  nodes_waits_left_->pop_front();
  return answer;
}

// Only counted: a wake changes no scripted answer.
void FakePlatform::wake_nodes_wait() {
  std::lock_guard lock(mutex_);
  ++nodes_wakes_;
}

std::vector<std::optional<std::uint32_t>> FakePlatform::nodes_waits() const {
  std::lock_guard lock(mutex_);
  return nodes_waits_;
}

int FakePlatform::nodes_wakes() const {
  std::lock_guard lock(mutex_);
  return nodes_wakes_;
}

std::vector<std::optional<std::string>> FakePlatform::legacy_port_names() {
  std::lock_guard lock(mutex_);
  ++legacy_calls_;
  return next_answer(legacy_, std::vector<std::optional<std::string>>{});
}

LegacyOpen FakePlatform::open_legacy(std::size_t index, const std::string& name, MessageHandler handler) {
  std::lock_guard lock(mutex_);
  // A scripted failure is answered before the index and name are checked.
  if (legacy_open_failure_) return *legacy_open_failure_;
  auto current = legacy_.empty() ? std::vector<std::optional<std::string>>{} : legacy_.front();
  // An unreadable name matches "Unknown MIDI Input". For example, the listing [nullopt] opens
  // index 0 only under that name.
  if (index >= current.size() || current[index].value_or("Unknown MIDI Input") != name) {
    return LegacyOpenFailure::InvalidPort;
  }
  return make_port("legacy", name, std::move(handler));
}

std::uint64_t FakePlatform::wall_ms() {
  std::lock_guard lock(mutex_);
  return wall_ms_;
}

bool FakePlatform::sleep_ms(std::uint32_t ms) {
  std::lock_guard lock(mutex_);
  // Every call is recorded, even after stop_waits; no real time passes.
  sleeps_.push_back(ms);
  if (stopped_) return false;
  // After stop_sleeping_after(2) the calls answer true, true, then false from then on, because the
  // count stays at 0.
  if (!sleeps_left_) return true;
  if (*sleeps_left_ == 0) return false;
  --*sleeps_left_;
  return true;
}

void FakePlatform::stop_waits() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  // stop_ble_scans is called after the platform mutex is released.
  stop_ble_scans();
}

Status FakePlatform::spawn(std::function<void()> body) {
  std::lock_guard lock(mutex_);
  switch (spawn_mode_) {
    case SpawnMode::Fail: return fail(spawn_error_);
    // Held bodies wait in held_ until a test takes them with take_held and runs them on its own
    // thread.
    case SpawnMode::Hold: held_.push_back(std::move(body)); return ok_status();
    case SpawnMode::Run: std::thread(std::move(body)).detach(); return ok_status();
  }
  // Reached only when spawn_mode_ holds a value outside the three enumerators.
  return ok_status();
}

}  // namespace tv::midi_input
