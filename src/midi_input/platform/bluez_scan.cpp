// The BlueZ scan: LE discovery on the first adapter for a bounded time, then the devices it lists that are not
// paired.

#include "common/text.hpp"
#include "midi_input/platform/bluez_bus.hpp"
#include "midi_input/platform/bluez_platform.hpp"

namespace tv::midi_input::bluez {
namespace {

// The time handed to `wait` for discovery to find devices.
constexpr auto kDiscoveryTime = std::chrono::milliseconds(5000);
constexpr int kCallTimeoutMs = 10'000;

// Returns the first object in listed order that has Adapter1; any other adapters are never
// scanned.
const Object* first_adapter(const Snapshot& snap) {
  for (const auto& o : snap.objects) {
    if (o.props(kAdapter)) return &o;
  }
  return nullptr;
}

// Sets the LE-only filter before starting, and a failure to set it fails the scan. The builder is
// consumed by g_variant_new.
Status start_le_discovery(GDBusConnection* bus, const std::string& adapter) {
  GVariantBuilder filter;
  g_variant_builder_init(&filter, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&filter, "{sv}", "Transport", g_variant_new_string("le"));
  auto filtered = call(bus, adapter, kAdapter, "SetDiscoveryFilter", g_variant_new("(a{sv})", &filter), kCallTimeoutMs);
  if (!filtered) return fail(filtered.error());
  std::string remote;
  auto started = call(bus, adapter, kAdapter, "StartDiscovery", nullptr, kCallTimeoutMs, &remote);
  // Another program's discovery serves this scan as well.
  if (!started && remote != "org.bluez.Error.InProgress") return fail(started.error());
  return ok_status();
}

}  // namespace

Result<BleScanAnswer> scan_unpaired(const DiscoveryWait& wait) {
  auto bus = system_bus();
  if (!bus) return fail(bus.error());
  auto before = managed_objects(bus->get());
  if (!before) return fail(before.error());
  const Object* adapter = first_adapter(*before);
  if (!adapter) return fail("No Bluetooth adapter");
  const std::string adapter_path = adapter->path;
  // The address and Pairable are read before discovery. Every endpoint id is prefixed with this
  // lower-cased address.
  std::string adapter_address = text::ascii_lower(text(adapter->props(kAdapter), "Address").value_or(""));
  std::optional<bool> pairable = flag(adapter->props(kAdapter), "Pairable");
  if (auto st = start_le_discovery(bus->get(), adapter_path); !st) return fail(st.error());
  // StopDiscovery is sent whether or not the wait ran to its end, and its result is ignored.
  bool waited = wait(kDiscoveryTime);
  (void)call(bus->get(), adapter_path, kAdapter, "StopDiscovery", nullptr, kCallTimeoutMs);
  if (!waited) return fail("the scan was stopped");
  auto after = managed_objects(bus->get());
  if (!after) return fail(after.error());
  BleScanAnswer answer{"org.bluez.Device1 adapter=" + adapter_path + " transport=le paired=false", {}};
  for (const auto& o : after->objects) {
    GVariant* device = o.props(kDevice);
    // Only devices listed under the scanned adapter count. A missing Paired property is kept as
    // not paired, while the endpoint's pairing keeps the missing value.
    if (!device || text(device, "Adapter") != adapter_path) continue;
    std::optional<bool> paired = flag(device, "Paired");
    if (paired.value_or(false)) continue;
    auto address = text(device, "Address");
    BleEndpoint e;
    // A device without an address still appears, with the error as its id instead of failing the
    // whole scan.
    if (address)
      e.id = adapter_address + "-" + text::ascii_lower(*address);
    else
      e.id = fail("Device " + o.path + " has no address");
    e.name = text(device, "Name");
    e.pairing = BlePairing{paired, pairable};
    answer.endpoints.push_back(std::move(e));
  }
  return answer;
}

}  // namespace tv::midi_input::bluez
