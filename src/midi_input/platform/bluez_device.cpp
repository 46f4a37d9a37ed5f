// An opened BlueZ device: found among the listed objects, connected with its services resolved, its GATT objects
// read from the object list, and notifications of a characteristic's Value delivered to a handler.
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <spdlog/fmt/fmt.h>

#include "common/text.hpp"
#include "midi_input/platform/bluez_bus.hpp"
#include "midi_input/platform/bluez_platform.hpp"

namespace tv::midi_input::bluez {
namespace {

// Connect may take up to 30 s; every other call here is limited to 10 s.
constexpr int kConnectTimeoutMs = 30'000;
constexpr int kCallTimeoutMs = 10'000;
// After connecting, the tree is read every 200 ms for up to 15 s, which is about 75 reads before
// giving up.
constexpr auto kResolveWait = std::chrono::seconds(15);
constexpr auto kResolvePoll = std::chrono::milliseconds(200);

// Characteristic flags as property bits.
struct FlagBit {
  std::string_view flag;
  std::uint32_t bit;
};
// Each flag string maps to one power of two. For example, a characteristic listing "read" and
// "notify" gets 2 | 16 = 18.
constexpr FlagBit kFlagBits[] = {
    {"broadcast", 1}, {"read", 2},      {"write-without-response", 4},       {"write", 8},
    {"notify", 16},   {"indicate", 32}, {"authenticated-signed-writes", 64}, {"extended-properties", 128},
};

// Errors of StartNotify that are answers of the device rather than failures of the call.
struct RefusalStatus {
  std::string_view error;
  GattStatus status;
};
// Only these remote error names turn a failed StartNotify into a status; any other failure, such
// as a timeout, stays an error.
constexpr RefusalStatus kRefusals[] = {
    {"org.bluez.Error.NotPermitted", GattStatus::AccessDenied},
    {"org.bluez.Error.NotAuthorized", GattStatus::AccessDenied},
    {"org.bluez.Error.NotSupported", GattStatus::ProtocolError},
    {"org.bluez.Error.NotConnected", GattStatus::Unreachable},
};

// Flag strings missing from the table add nothing, and a repeated flag sets the same bit again.
std::uint32_t flag_bits(const std::vector<std::string>& flags) {
  std::uint32_t bits = 0;
  for (const auto& f : flags) {
    for (const auto& row : kFlagBits) bits |= row.flag == f ? row.bit : 0;
  }
  return bits;
}

// Shared by the device's handler map and the subscription's user data, so it stays alive after
// removal from the map until the subscription's destroy notify drops its reference. The handler
// runs with `mutex` held, and `alive` is read and cleared under that same mutex.
struct HandlerBox {
  std::mutex mutex;
  MessageHandler handler;
  bool alive = true;
};

void on_properties_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer user_data) {
  // user_data points at a heap-allocated shared_ptr owned by the subscription. The signal carries
  // (interface, changed, invalidated), so child 1 is the dictionary of changed values. Changes
  // that lack a byte-array Value are ignored.
  auto& box = *static_cast<std::shared_ptr<HandlerBox>*>(user_data);
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  GVariant* value = g_variant_lookup_value(changed, "Value", G_VARIANT_TYPE_BYTESTRING);
  g_variant_unref(changed);
  if (!value) return;
  gsize n = 0;
  // The bytes are copied before `value` is released, since the fixed array points into it; the
  // message carries no timestamp.
  const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(value, &n, 1));
  RawMessage message{std::vector<std::uint8_t>(data, data + n), std::nullopt};
  g_variant_unref(value);
  std::lock_guard lock(box->mutex);
  if (box->alive) box->handler(message);
}

class BluezDevice final : public BleDevice {
 public:
  BluezDevice(Bus bus, std::string path) : bus_(std::move(bus)), path_(std::move(path)) {}
  ~BluezDevice() override {
    for (auto& [token, box] : handlers_) remove_value_handler(token);
  }

  std::optional<std::string> name() override { return device_text("Name"); }
  // Each call reads a fresh tree. A failed read, a device no longer listed and a missing Connected
  // property all give no answer.
  std::optional<bool> connected() override {
    auto snap = managed_objects(bus_.get());
    const Object* o = snap ? snap->find(path_) : nullptr;
    return o ? flag(o->props(kDevice), "Connected") : std::nullopt;
  }
  // Services are the GattService1 objects whose Device property equals this path. Characteristics
  // use the service's object path as their parent instead.
  Result<GattList> services(const std::optional<std::string>& uuid) override {
    return gatt_list(kGattService, "Device", path_, uuid);
  }
  Result<GattList> characteristics(const GattAttribute& service, const std::optional<std::string>& uuid) override {
    return gatt_list(kGattCharacteristic, "Service", service.key, uuid);
  }
  Result<std::int64_t> add_value_handler(const GattAttribute& characteristic, MessageHandler handler) override {
    auto box = std::make_shared<HandlerBox>();
    box->handler = std::move(handler);
    guint id = 0;
    // Subscribing inside the private loop makes PropertiesChanged arrive on the loop's thread. The
    // match is on sender org.bluez, the characteristic's path and arg0 equal to the characteristic
    // interface, so changes to other interfaces on that path are filtered out.
    run_in_loop([&] {
      id = g_dbus_connection_signal_subscribe(
          bus_.get(), kService, "org.freedesktop.DBus.Properties", "PropertiesChanged", characteristic.key.c_str(),
          kGattCharacteristic, G_DBUS_SIGNAL_FLAGS_NONE, on_properties_changed, new std::shared_ptr<HandlerBox>(box),
          [](gpointer p) { delete static_cast<std::shared_ptr<HandlerBox>*>(p); });
    });
    // GDBus gives id 0 on failure; otherwise the subscription id itself becomes the token.
    if (id == 0) return fail("Could not watch " + characteristic.key);
    handlers_[id] = box;
    return static_cast<std::int64_t>(id);
  }
  // Unknown tokens are ignored. `alive` is cleared before unsubscribing, so a delivery already
  // queued on the loop thread finds it false and skips the handler.
  void remove_value_handler(std::int64_t token) override {
    auto it = handlers_.find(static_cast<guint>(token));
    if (it == handlers_.end()) return;
    {
      std::lock_guard lock(it->second->mutex);
      it->second->alive = false;
    }
    g_dbus_connection_signal_unsubscribe(bus_.get(), it->first);
    handlers_.erase(it);
  }
  // A successful StartNotify is remembered so that close can stop it, and only the last one
  // started is kept. A listed refusal comes back as a status rather than an error.
  Result<GattStatus> subscribe(const GattAttribute& characteristic) override {
    std::string remote;
    auto started =
        call(bus_.get(), characteristic.key, kGattCharacteristic, "StartNotify", nullptr, kCallTimeoutMs, &remote);
    if (started) {
      notifying_ = characteristic.key;
      return GattStatus::Success;
    }
    for (const auto& row : kRefusals) {
      if (row.error == remote) return row.status;
    }
    return fail(started.error());
  }
  void close() override {
    // Ends this program's notification session, so that a later connect can start one again.
    if (notifying_) (void)call(bus_.get(), *notifying_, kGattCharacteristic, "StopNotify", nullptr, kCallTimeoutMs);
    notifying_.reset();
  }

 private:
  std::optional<std::string> device_text(const char* key) {
    auto snap = managed_objects(bus_.get());
    const Object* o = snap ? snap->find(path_) : nullptr;
    return o ? text(o->props(kDevice), key) : std::nullopt;
  }

  Result<GattList> gatt_list(const char* interface, const char* parent_key, const std::string& parent,
                             const std::optional<std::string>& uuid) {
    // Keeps objects that have `interface` and whose `parent_key` property names `parent`. When a
    // UUID is wanted, objects without one are skipped and the comparison ignores ASCII case. Only
    // characteristics get property bits.
    auto snap = managed_objects(bus_.get());
    if (!snap) return fail(snap.error());
    GattList list{GattStatus::Success, std::vector<GattAttribute>{}};
    for (const auto& o : snap->objects) {
      GVariant* props = o.props(interface);
      if (!props || text(props, parent_key) != parent) continue;
      auto id = text(props, "UUID");
      if (uuid && !(id && text::equals_ignoring_ascii_case(*id, *uuid))) continue;
      std::optional<std::uint32_t> bits;
      if (std::string_view(interface) == kGattCharacteristic) bits = flag_bits(strings(props, "Flags"));
      list.items->push_back({o.path, id, number(props, "Handle"), bits});
    }
    return list;
  }

  Bus bus_;
  std::string path_;
  std::map<guint, std::shared_ptr<HandlerBox>> handlers_;
  std::optional<std::string> notifying_;
};

// Connects the device unless it is, then waits until BlueZ has resolved its services.
Status prepare(GDBusConnection* bus, const std::string& path) {
  // A device that is not listed is still asked to Connect, and a missing Connected property counts
  // as not connected.
  auto snap = managed_objects(bus);
  const Object* o = snap ? snap->find(path) : nullptr;
  if (!o || !flag(o->props(kDevice), "Connected").value_or(false)) {
    auto connected = call(bus, path, kDevice, "Connect", nullptr, kConnectTimeoutMs);
    if (!connected) return fail(connected.error());
  }
  auto deadline = std::chrono::steady_clock::now() + kResolveWait;
  for (;;) {
    // A failed read of the tree counts as not yet resolved, so only the deadline ends the wait.
    auto now = managed_objects(bus);
    const Object* d = now ? now->find(path) : nullptr;
    if (d && flag(d->props(kDevice), "ServicesResolved").value_or(false)) return ok_status();
    if (std::chrono::steady_clock::now() >= deadline) return fail("Services of the device were not resolved in time");
    std::this_thread::sleep_for(kResolvePoll);
  }
}

// The device whose listed identity the predicate accepts, opened and ready for GATT queries.
template <class Match>
Result<std::unique_ptr<BleDevice>> open_listed(Match match, const std::string& wanted) {
  // Each open makes its own bus connection, which moves into the returned device on success.
  auto bus = system_bus();
  if (!bus) return fail(bus.error());
  auto snap = managed_objects(bus->get());
  if (!snap) return fail(snap.error());
  for (const auto& o : snap->objects) {
    GVariant* device = o.props(kDevice);
    if (!device) continue;
    // Adapter is an object path. If it is missing or names no listed adapter, the adapter address
    // is empty.
    const Object* adapter = snap->find(text(device, "Adapter").value_or(""));
    std::string adapter_address = adapter ? text(adapter->props(kAdapter), "Address").value_or("") : "";
    if (!match(adapter_address, text(device, "Address").value_or(""))) continue;
    // Only the first device the predicate accepts is tried, and failing to connect or resolve it
    // fails the open.
    if (auto st = prepare(bus->get(), o.path); !st) return fail(st.error());
    return std::unique_ptr<BleDevice>(std::make_unique<BluezDevice>(std::move(*bus), o.path));
  }
  return fail("No Bluetooth LE device " + wanted);
}

}  // namespace

Result<std::unique_ptr<BleDevice>> open_by_id(const std::string& raw_id) {
  return open_listed(
      [&](const std::string& adapter, const std::string& device) {
        // Matches when "<adapter address>-<device address>" equals the id, ignoring ASCII case; a
        // device with an empty address never matches.
        return !device.empty() && text::equals_ignoring_ascii_case(adapter + "-" + device, raw_id);
      },
      raw_id);
}

Result<std::unique_ptr<BleDevice>> open_by_address(std::uint64_t address) {
  // Twelve lower-case hex digits split into pairs, so 0x0123456789ab becomes "01:23:45:67:89:ab".
  // The case-insensitive compare then matches a listed address written in either case.
  std::string digits = fmt::format("{:012x}", address);
  std::string wanted;
  for (std::size_t i = 0; i < digits.size(); i += 2) wanted += (i ? ":" : "") + digits.substr(i, 2);
  return open_listed(
      [&](const std::string&, const std::string& device) { return text::equals_ignoring_ascii_case(device, wanted); },
      wanted);
}

}  // namespace tv::midi_input::bluez
