#pragma once
// What the instrument input asks of the system: two enumerations of input ports, a device watcher, opening a port
// with a receive handler, the wall clock, sleeping and threads. Implementations: ALSA (sequencer ports as the
// native road, rawmidi ports as the legacy road) and a scripted fake for tests, both made by make_platform().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.hpp"

namespace tv::midi_input {

// A device property as the system reports it: missing from the list = the device lacks the key;
// `test_fails` = asking whether the key exists failed; no text = the value could not be read as text.
struct DeviceProperty {
  std::string key;
  std::optional<std::string> text;
  bool test_fails = false;
};

// The property keys consulted for a native port's transport, in this order.
inline constexpr std::string_view kTransportPropertyKeys[] = {"udev:ID_BUS", "sysfs:device_path"};

struct NativePort {
  std::string id;
  std::string name;
  std::optional<std::vector<DeviceProperty>> properties;  // none: the port has no property map
};

// One received short message. `bytes` is absent when the system's buffer could not be read; the time stamp is in
// 100-nanosecond ticks when the road supplies one.
struct RawMessage {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::optional<std::int64_t> timestamp_100ns;
};
using MessageHandler = std::function<void(const RawMessage&)>;

// An open input. close() stops delivery: once it returns the handler is never called again.
class InputPort {
 public:
  virtual ~InputPort() = default;
  virtual void close() = 0;
};

enum class WatchEvent { Added, Removed, Updated, EnumerationCompleted, Stopped };

class DeviceWatch {
 public:
  virtual ~DeviceWatch() = default;
};

// Bluetooth LE: one endpoint of a scan for devices that are not paired. Unreadable values are absent; a pairing
// record that could not be read carries the error text instead.
struct BlePairing {
  std::optional<bool> paired;
  std::optional<bool> can_pair;
};
struct BleEndpoint {
  Result<std::string> id = fail("no id");
  std::optional<std::string> name;
  std::variant<BlePairing, std::string> pairing;
};
struct BleScanAnswer {
  std::string selector;  // what the system was asked for, for the log
  std::vector<BleEndpoint> endpoints;
};

enum class GattStatus : int { Success = 0, Unreachable = 1, ProtocolError = 2, AccessDenied = 3 };

// A GATT service or characteristic. `key` is the platform's own handle to it; the rest may be unreadable.
struct GattAttribute {
  std::string key;
  std::optional<std::string> uuid;
  std::optional<std::uint32_t> handle;
  std::optional<std::uint32_t> props;
};
struct GattList {
  GattStatus status = GattStatus::Success;
  std::optional<std::vector<GattAttribute>> items;  // none: the list could not be read
};

// An opened Bluetooth LE device. Every query asks the device itself, never a cache. A handler removed by its token
// is never called again once remove_value_handler returns.
class BleDevice {
 public:
  virtual ~BleDevice() = default;
  virtual std::optional<std::string> name() = 0;
  virtual std::optional<bool> connected() = 0;
  // With a UUID: only the matching entries; without: all of them.
  virtual Result<GattList> services(const std::optional<std::string>& uuid) = 0;
  virtual Result<GattList> characteristics(const GattAttribute& service, const std::optional<std::string>& uuid) = 0;
  virtual Result<std::int64_t> add_value_handler(const GattAttribute& characteristic, MessageHandler handler) = 0;
  virtual void remove_value_handler(std::int64_t token) = 0;
  virtual Result<GattStatus> subscribe(const GattAttribute& characteristic) = 0;
  // Closes the service and the device; errors are ignored.
  virtual void close() = 0;
};

inline constexpr std::string_view kBleUnavailable = "Bluetooth LE MIDI is not available on this system";

// Why a legacy port did not open.
enum class LegacyOpenFailure { InvalidPort, Allocated, CreateFailed, PrepareHeader, AddBuffer, StartFailed };
using LegacyOpen = std::variant<std::unique_ptr<InputPort>, LegacyOpenFailure>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Native road: ports with id, name and properties, or the system's error text.
  virtual Result<std::vector<NativePort>> native_ports() = 0;
  virtual Result<std::unique_ptr<InputPort>> open_native(const std::string& id, MessageHandler handler) = 0;
  virtual Result<std::unique_ptr<DeviceWatch>> start_watch(std::function<void(WatchEvent)> on_event) = 0;
  // A mark of the device nodes that an instrument's port comes with, cheap to take: two equal marks mean that no such
  // node came or went between them. None when the platform cannot tell.
  virtual std::optional<std::string> device_nodes_mark() { return std::nullopt; }
  // Starts following those nodes as they come and go (an error when the platform cannot); then wait_device_nodes
  // waits until one may have come or gone (Changed), until `ms` pass or wake_nodes_wait() is called (Quiet); without
  // `ms`, for as long as it takes. Unwatched when the nodes are not followed (any more); Stop when the caller should
  // stop.
  enum class NodesWait { Changed, Quiet, Unwatched, Stop };
  virtual Status watch_device_nodes() { return fail("this system's device nodes cannot be followed"); }
  virtual NodesWait wait_device_nodes(std::optional<std::uint32_t> /*ms*/) { return NodesWait::Unwatched; }
  virtual void wake_nodes_wait() {}

  // Legacy road: port names in the system's order (absent = unreadable name); opening by position, checked against
  // the name read just before.
  virtual std::vector<std::optional<std::string>> legacy_port_names() = 0;
  virtual LegacyOpen open_legacy(std::size_t index, const std::string& name, MessageHandler handler) = 0;

  // Bluetooth LE: a scan for devices that are not paired, and opening a device by the system's id or its address.
  virtual Result<BleScanAnswer> ble_scan() { return fail(std::string(kBleUnavailable)); }
  virtual Result<std::unique_ptr<BleDevice>> open_ble_by_id(const std::string&) {
    return fail(std::string(kBleUnavailable));
  }
  virtual Result<std::unique_ptr<BleDevice>> open_ble_by_address(std::uint64_t) {
    return fail(std::string(kBleUnavailable));
  }

  // Milliseconds since 1970 (0 before it).
  virtual std::uint64_t wall_ms() = 0;
  // Sleeps; false when the caller should stop: after stop_waits().
  virtual bool sleep_ms(std::uint32_t ms) = 0;
  // Runs `body` on a new detached thread.
  virtual Status spawn(std::function<void()> body) = 0;
  // For the end of the program: every wait of sleep_ms, wait_device_nodes and ble_scan ends at once, now and from
  // then on (sleep_ms answers false, wait_device_nodes Stop, a scan an error).
  virtual void stop_waits() {}
};

// "alsa" or "fake"; anything else answers an error.
Result<std::shared_ptr<Platform>> make_platform(std::string_view name);
// The platform named by TOVALUNE_MIDI_PLATFORM, "alsa" when unset.
std::shared_ptr<Platform> make_default_platform();

}  // namespace tv::midi_input
