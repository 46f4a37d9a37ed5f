// The BlueZ layer against python3-dbusmock's BlueZ template on a private bus standing in for the system bus: the
// scan, and the connect through the GATT objects up to a notification that becomes a note event.
#include <gio/gio.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "midi_input/ble_gatt.hpp"
#include "midi_input/ble_scan.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using namespace testing_support;

// The device path is the one the bluez5 template gives the device added with address
// E8:2A:44:10:0B:5C in build_devices. The MIDI service and characteristic objects are added
// beneath it by hand.
const char* kDevicePath = "/org/bluez/hci0/dev_E8_2A_44_10_0B_5C";
const char* kCharPath = "/org/bluez/hci0/dev_E8_2A_44_10_0B_5C/service000c/char000e";

// Returns everything the shell command prints on standard output, or an empty string if popen
// fails.
std::string run_text(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Makes a synchronous call to the org.bluez name with a five-second timeout. On failure it records
// a non-fatal test failure and returns null. The caller must unref a non-null reply.
GVariant* mock_call(GDBusConnection* bus, const char* path, const char* iface, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.bluez", path, iface, method, args, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!reply) {
    ADD_FAILURE() << method << ": " << error->message;
    g_error_free(error);
  }
  return reply;
}

// Calls dbusmock's AddObject with the path, the interface, the properties and a method list. The
// method list is given in GVariant text form as (name, in signature, out signature, code) tuples.
void add_object(GDBusConnection* bus, const char* path, const char* iface, GVariant* props, const char* methods) {
  GVariant* parsed = g_variant_new_parsed(methods);
  GVariant* args = g_variant_new("(ss@a{sv}@a(ssss))", path, iface, props, parsed);
  if (GVariant* r = mock_call(bus, "/", "org.freedesktop.DBus.Mock", "AddObject", args)) g_variant_unref(r);
}

// Runs a private dbus-daemon and points DBUS_SYSTEM_BUS_ADDRESS at it, so that the code under test
// takes it for the system bus. The bluez5 template of python3-dbusmock runs there as org.bluez.
class BluezMock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "python3-dbusmock is not installed";
    }
    // The daemon prints its address on the first line and its pid on the second, so the output is
    // split at the first newline.
    std::string started = run_text("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    auto cut = started.find('\n');
    ASSERT_NE(cut, std::string::npos) << started;
    address_ = started.substr(0, cut);
    daemon_pid_ = std::atoi(started.c_str() + cut + 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    // The shell puts the mock in the background and echoes its pid. The mock inherits the
    // DBUS_SYSTEM_BUS_ADDRESS set just above.
    mock_pid_ = std::atoi(run_text("/usr/bin/python3 -m dbusmock --template bluez5 --system >/dev/null 2>&1 & "
                                   "echo $!")
                              .c_str());
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(bus_, nullptr) << error->message;
    // Polls NameHasOwner for org.bluez up to 100 times, 100 ms apart, because the mock registers
    // asynchronously.
    ASSERT_TRUE(wait_for_bluez());
    build_devices();
  }
  // TearDown also runs after a skip or a failed SetUp. Pids left at 0 mean nothing was started, so
  // nothing is killed.
  void TearDown() override {
    if (bus_) g_object_unref(bus_);
    if (mock_pid_ > 0) kill(mock_pid_, SIGTERM);
    if (daemon_pid_ > 0) kill(daemon_pid_, SIGTERM);
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  bool wait_for_bluez() {
    for (int i = 0; i < 100; ++i) {
      GVariant* r = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", "org.bluez"), nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
      bool owned = false;
      if (r) {
        g_variant_get(r, "(b)", &owned);
        g_variant_unref(r);
      }
      if (owned) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The heart-rate belt gets no GATT objects, so the scan must reject it. Only Wind MIDI receives
  // the BLE-MIDI service and characteristic UUIDs, together with ServicesResolved=true on its
  // Device1 object.
  void build_devices() {
    auto mock = [&](const char* method, GVariant* args) {
      if (GVariant* r = mock_call(bus_, "/org/bluez", "org.bluez.Mock", method, args)) g_variant_unref(r);
    };
    mock("AddAdapter", g_variant_new("(ss)", "hci0", "practice-room"));
    mock("AddDevice", g_variant_new("(sss)", "hci0", "E8:2A:44:10:0B:5C", "Wind MIDI"));
    mock("AddDevice", g_variant_new("(sss)", "hci0", "11:22:33:44:55:66", "Heart Rate Belt"));
    GVariant* resolved = g_variant_new_parsed("{'ServicesResolved': <true>}");
    if (GVariant* r = mock_call(bus_, kDevicePath, "org.freedesktop.DBus.Mock", "UpdateProperties",
                                g_variant_new("(s@a{sv})", "org.bluez.Device1", resolved))) {
      g_variant_unref(r);
    }
    std::string service = std::string(kDevicePath) + "/service000c";
    add_object(bus_, service.c_str(), "org.bluez.GattService1",
               g_variant_new_parsed("{'UUID': <'03b80e5a-ede8-4b33-a751-6ce34ec4c700'>, 'Device': <%o>,"
                                    " 'Primary': <true>}",
                                    kDevicePath),
               "@a(ssss) []");
    // The characteristic's flags are read, write-without-response and notify. As GATT property
    // bits these are 2 + 4 + 16 = 22, the props value that the connect log expects.
    add_object(bus_, kCharPath, "org.bluez.GattCharacteristic1",
               g_variant_new_parsed("{'UUID': <'7772e5db-3868-4112-a1a9-f2669d106bf3'>, 'Service': <%o>,"
                                    " 'Flags': <['read', 'write-without-response', 'notify']>}",
                                    service.c_str()),
               "[('StartNotify', '', '', ''), ('StopNotify', '', '', '')]");
  }

  // Emits PropertiesChanged on the characteristic through the mock, with signature sa{sv}as. The
  // arguments are the interface name, a Value of the given bytes and an empty list of invalidated
  // properties.
  void notify(std::vector<std::uint8_t> bytes) {
    GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "Value", value);
    GVariantBuilder av;
    g_variant_builder_init(&av, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&av, "v", g_variant_new_string("org.bluez.GattCharacteristic1"));
    g_variant_builder_add(&av, "v", g_variant_builder_end(&changed));
    g_variant_builder_add(&av, "v", g_variant_new_strv(nullptr, 0));
    GVariant* emit = g_variant_new("(sssav)", "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as", &av);
    if (GVariant* r = mock_call(bus_, kCharPath, "org.freedesktop.DBus.Mock", "EmitSignal", emit)) g_variant_unref(r);
  }

  std::string address_;
  int daemon_pid_ = 0;
  int mock_pid_ = 0;
  GDBusConnection* bus_ = nullptr;
};

TEST_F(BluezMock, ScansConnectsAndDeliversNotes) {
  auto platform = *make_platform("alsa");
  LogCapture logs;
  auto found = scan_ble_midi(*platform);
  ASSERT_TRUE(found) << found.error();
  ASSERT_EQ(found->size(), 1u);
  const MidiDevice& wind = found->front();
  EXPECT_TRUE(wind.id.ends_with("-e8:2a:44:10:0b:5c")) << wind.id;
  EXPECT_EQ(wind.name, "Wind MIDI");
  EXPECT_EQ(logs.starting("BLE scan candidate rejected id=").size(), 1u);

  MidiInput input{platform};
  RecordingApp app;
  (void)input.runtime().with([&](RuntimeState& s) {
    s.initialized = true;
    s.ble_cache = *found;
  });
  auto reply = input.connect_device(app, wind.id);
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(logs.has("BLE-MIDI connect characteristic-selected id=" + wind.id +
                       " name=Wind MIDI uuid=7772E5DB-3868-4112-A1A9-F2669D106BF3 handle=<handle-err> "
                       "props=GattCharacteristicProperties(22)"));
  // The notification travels over the bus to another thread, so the test waits up to 50 × 100 ms
  // for a tv-midi-input event.
  notify({0x80, 0x80, 0x90, 60, 100});
  bool delivered = false;
  for (int i = 0; i < 50 && !delivered; ++i) {
    for (const auto& e : app.events()) delivered = delivered || e.event == "tv-midi-input";
    if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(delivered);
  ASSERT_TRUE(input.disconnect(app));
}

TEST(BluezWithoutBus, TheScanFailsWithItsText) {
  // Points the system bus at a socket that does not exist. The variable is unset before the
  // assertions, so that a failing assertion cannot leave it set for later tests.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tovalune-test-bus", 1);
  auto platform = *make_platform("alsa");
  auto found = scan_ble_midi(*platform);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  ASSERT_FALSE(found);
  EXPECT_TRUE(found.error().starts_with("No system bus")) << found.error();
}

}  // namespace
}  // namespace tv::midi_input
