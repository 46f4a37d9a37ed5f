#pragma once
// Small GDBus helpers for talking to BlueZ on the system bus: a snapshot of the objects it lists, typed property
// reads, method calls with a time limit, and a private main loop on which signal handlers run.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace tv::midi_input::bluez {

inline constexpr const char* kService = "org.bluez";
inline constexpr const char* kAdapter = "org.bluez.Adapter1";
inline constexpr const char* kDevice = "org.bluez.Device1";
inline constexpr const char* kGattService = "org.bluez.GattService1";
inline constexpr const char* kGattCharacteristic = "org.bluez.GattCharacteristic1";

struct VariantFree {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantFree>;

struct BusClose {
  void operator()(GDBusConnection* bus) const {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
};
using Bus = std::unique_ptr<GDBusConnection, BusClose>;

// One object BlueZ lists, with the property dictionary (a{sv}) of each of its interfaces.
struct Object {
  std::string path;
  std::vector<std::pair<std::string, Variant>> interfaces;
  GVariant* props(const char* interface) const;
};
struct Snapshot {
  std::vector<Object> objects;
  const Object* find(const std::string& path) const;
};

std::optional<std::string> text(GVariant* props, const char* key);
std::optional<bool> flag(GVariant* props, const char* key);
std::optional<std::uint32_t> number(GVariant* props, const char* key);
std::vector<std::string> strings(GVariant* props, const char* key);

// The system bus (DBUS_SYSTEM_BUS_ADDRESS chooses another), or the reason there is none.
Result<Bus> system_bus();
Result<Snapshot> managed_objects(GDBusConnection* bus);
// A method call; the error text is the D-Bus error's message, and `remote_error` (when given) gets its name.
Result<Variant> call(GDBusConnection* bus, const std::string& path, const char* interface, const char* method,
                     GVariant* params, int timeout_ms, std::string* remote_error = nullptr);

// Runs `fn` on the private loop's thread and waits for it; signal subscriptions made there are delivered there.
void run_in_loop(const std::function<void()>& fn);

}  // namespace tv::midi_input::bluez
