// The fake platform's Bluetooth LE side: scripted scans, devices with GATT answers, value handlers and notifications.
#include <condition_variable>
#include <map>

#include "common/text.hpp"
#include "midi_input/platform/fake_platform.hpp"

namespace tv::midi_input {

// This state is shared through a shared_ptr between the FakePlatform and every FakeBleDevice it
// opens.
struct FakePlatform::BleState {
  mutable std::mutex mutex;
  std::deque<Result<BleScanAnswer>> scans;
  // Counts every ble_scan call, including ones that end up held or stopped.
  int scan_calls = 0;
  bool scans_held = false;
  // Never cleared here, so once a scan is stopped every later scan fails at once.
  bool stopped = false;
  std::condition_variable scans_released;
  std::vector<BleScript> devices;
  // Records each open attempt, whether it succeeds or not.
  std::vector<std::string> opens;
  // Held while a notification is delivered and while a handler is removed, so that a removed handler is never
  // called afterwards. Never taken under `mutex`.
  std::mutex delivery;
  std::map<std::int64_t, MessageHandler> handlers;
  // Tokens start at 1 and only grow, so a removed token is never handed out again.
  std::int64_t next_token = 1;
};

namespace {

using BleState = FakePlatform::BleState;

// With no UUID, every attribute is returned. With one, a script without filtered_finds returns
// nothing. Otherwise attributes match by UUID ignoring ASCII case, and those without a UUID never
// match.
std::vector<GattAttribute> only(const std::vector<GattAttribute>& all, const std::optional<std::string>& uuid,
                                bool filtered_finds) {
  if (!uuid) return all;
  std::vector<GattAttribute> out;
  if (!filtered_finds) return out;
  for (const auto& a : all) {
    if (a.uuid && text::equals_ignoring_ascii_case(*a.uuid, *uuid)) out.push_back(a);
  }
  return out;
}

class FakeBleDevice final : public BleDevice {
 public:
  // The script is copied at open, so later additions to the platform do not reach an opened
  // device.
  FakeBleDevice(std::shared_ptr<BleState> state, FakePlatform::BleScript script)
      : state_(std::move(state)), script_(std::move(script)) {}
  std::optional<std::string> name() override { return script_.name; }
  std::optional<bool> connected() override { return true; }
  Result<GattList> services(const std::optional<std::string>& uuid) override {
    if (script_.query_error) return fail(*script_.query_error);
    return GattList{GattStatus::Success, only(script_.services, uuid, script_.filtered_finds)};
  }
  // The service is ignored: every service has the same scripted characteristics.
  Result<GattList> characteristics(const GattAttribute&, const std::optional<std::string>& uuid) override {
    if (script_.query_error) return fail(*script_.query_error);
    return GattList{GattStatus::Success, only(script_.characteristics, uuid, script_.filtered_finds)};
  }
  // The characteristic is ignored, so every registered handler receives every injected message.
  Result<std::int64_t> add_value_handler(const GattAttribute&, MessageHandler handler) override {
    std::lock_guard delivery(state_->delivery);
    std::int64_t token = state_->next_token++;
    state_->handlers[token] = std::move(handler);
    return token;
  }
  void remove_value_handler(std::int64_t token) override {
    std::lock_guard delivery(state_->delivery);
    state_->handlers.erase(token);
  }
  Result<GattStatus> subscribe(const GattAttribute&) override { return script_.subscribe; }
  void close() override {}

 private:
  std::shared_ptr<BleState> state_;
  FakePlatform::BleScript script_;
};

}  // namespace

FakePlatform::FakePlatform() : ble_(std::make_shared<BleState>()) {}

void FakePlatform::script_ble_scans(std::vector<Result<BleScanAnswer>> answers) {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  // Replaces any answers still queued.
  ble->scans.assign(answers.begin(), answers.end());
}

void FakePlatform::add_ble_device(BleScript device) {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  ble->devices.push_back(std::move(device));
}

// Calls each handler in token order under the delivery lock and returns how many there were. With
// no handlers the message is dropped and 0 is returned.
int FakePlatform::inject_ble(std::vector<std::uint8_t> bytes, std::optional<std::int64_t> timestamp_100ns) {
  auto& ble = ble_;
  std::lock_guard delivery(ble->delivery);
  RawMessage message{std::move(bytes), timestamp_100ns};
  for (auto& [token, handler] : ble->handlers) handler(message);
  return static_cast<int>(ble->handlers.size());
}

int FakePlatform::ble_handlers() const {
  auto& ble = ble_;
  std::lock_guard delivery(ble->delivery);
  return static_cast<int>(ble->handlers.size());
}

int FakePlatform::ble_scans() const {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  return ble->scan_calls;
}

std::vector<std::string> FakePlatform::ble_opens() const {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  return ble->opens;
}

void FakePlatform::hold_ble_scans() {
  std::lock_guard lock(ble_->mutex);
  ble_->scans_held = true;
}

void FakePlatform::release_ble_scans() {
  std::lock_guard lock(ble_->mutex);
  ble_->scans_held = false;
  ble_->scans_released.notify_all();
}

void FakePlatform::stop_ble_scans() {
  std::lock_guard lock(ble_->mutex);
  ble_->stopped = true;
  ble_->scans_released.notify_all();
}

Result<BleScanAnswer> FakePlatform::ble_scan() {
  auto& ble = ble_;
  std::unique_lock lock(ble->mutex);
  // Counted before waiting, so a test can see a scan that is blocked.
  ++ble->scan_calls;
  ble->scans_released.wait(lock, [&] { return !ble->scans_held || ble->stopped; });
  if (ble->stopped) return fail("the scan was stopped");
  // With nothing scripted, every scan answers an empty list.
  if (ble->scans.empty()) return BleScanAnswer{"unpaired-le", {}};
  Result<BleScanAnswer> answer = ble->scans.front();
  // The last scripted answer is never removed. Scripting [A, B] therefore gives A, then B on every
  // later scan.
  if (ble->scans.size() > 1) ble->scans.pop_front();
  return answer;
}

Result<std::unique_ptr<BleDevice>> FakePlatform::open_ble_by_id(const std::string& raw_id) {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  ble->opens.push_back("id:" + raw_id);
  for (const auto& d : ble->devices) {
    // Devices are tried in the order they were added, by exact id, and only those scripted to open
    // by id can match.
    if (d.opens_by_id && d.raw_id == raw_id) return std::unique_ptr<BleDevice>(std::make_unique<FakeBleDevice>(ble, d));
  }
  return fail("no Bluetooth LE device with id " + raw_id);
}

Result<std::unique_ptr<BleDevice>> FakePlatform::open_ble_by_address(std::uint64_t address) {
  auto& ble = ble_;
  std::lock_guard lock(ble->mutex);
  // The address is logged in decimal.
  ble->opens.push_back("address:" + std::to_string(address));
  for (const auto& d : ble->devices) {
    if (d.address == address) return std::unique_ptr<BleDevice>(std::make_unique<FakeBleDevice>(ble, d));
  }
  return fail("no Bluetooth LE device at that address");
}

}  // namespace tv::midi_input
