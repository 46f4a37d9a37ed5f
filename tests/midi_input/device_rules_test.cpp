/*
 * Checks the device rules in table form: how a port's transport is judged from its id, name or
 * native properties, how two device lists merge, how a Bluetooth address is read from an id, and
 * how a list collapses into one signature string. Each transport decision carries a source string
 * naming the rule that decided, so the tables check both the transport and that string.
 */
#include <gtest/gtest.h>

#include "midi_input/device_rules.hpp"

namespace tv::midi_input {
namespace {

using T = MidiTransport;

// A match in either the id or the name gives the source "heuristic:id-name", and no match gives
// Unknown with "heuristic:none", as for "Digital Sax". The cable row shows the letters "ble"
// inside a word do not make a port Bluetooth, while "bluetooth usb" shows the earlier Bluetooth
// word winning over the later USB one.
TEST(ClassifyTransport, FirstMatchingWordWins) {
  struct Case {
    const char* id;
    const char* name;
    T transport;
    const char* source;
  } cases[] = {
      {"USB#VID_0499&PID_1234", "", T::Usb, "heuristic:id-name"},
      {"x", "Carry-On MIDI", T::Bluetooth, "heuristic:id-name"},
      {"x", "my MIDI BLE thing", T::Bluetooth, "heuristic:id-name"},
      {"BTHLEDevice#1", "", T::Bluetooth, "heuristic:id-name"},
      {"USB MIDI Cable", "USB MIDI Cable", T::Usb, "heuristic:id-name"},  // "ble" alone decides nothing here
      {"bluetooth usb", "", T::Bluetooth, "heuristic:id-name"},
      {"Digital Sax", "Digital Sax", T::Unknown, "heuristic:none"},
      {"pid_", "", T::Usb, "heuristic:id-name"},
  };
  for (const auto& c : cases) {
    // Labels a failure with the row's id and name, since every row runs inside one test.
    SCOPED_TRACE(std::string(c.id) + " / " + c.name);
    auto d = classify_transport(c.id, c.name);
    EXPECT_EQ(d.transport, c.transport);
    EXPECT_EQ(d.source, c.source);
  }
}

// Properties are tried in key order, and the first readable value that names a transport decides,
// tagged "property:" plus its key. A missing value or one naming no transport passes to the next
// key. A property flagged true in its third field sends the decision to the id/name rule even when
// a later key would match, and so do an absent property list and unknown keys.
TEST(NativeTransport, PropertiesDecideInKeyOrderElseTheTextRule) {
  const std::string guid = "{6bdd1fc6-810f-11d0-bec7-08002be2c000}";
  struct Case {
    const char* name;
    std::optional<std::vector<DeviceProperty>> props;
    std::string id;
    T transport;
    std::string source;
  } cases[] = {
      {"bus_usb", std::vector<DeviceProperty>{{"udev:ID_BUS", "usb"}}, "x", T::Usb, "property:udev:ID_BUS"},
      {"path_after_missing_bus", std::vector<DeviceProperty>{{"sysfs:device_path", "/sys/devices/pci0000:00/usb1/1-2"}},
       "x", T::Usb, "property:sysfs:device_path"},
      {"ble_before_usb", std::vector<DeviceProperty>{{"udev:ID_BUS", "usb cable"}}, "x", T::Bluetooth,
       "property:udev:ID_BUS"},
      {"guid_decides_nothing",
       std::vector<DeviceProperty>{{"udev:ID_BUS", guid}, {"sysfs:device_path", "/bluetooth/hci0"}}, "x", T::Bluetooth,
       "property:sysfs:device_path"},
      {"unreadable_value_moves_on",
       std::vector<DeviceProperty>{{"udev:ID_BUS", std::nullopt}, {"sysfs:device_path", "usb"}}, "x", T::Usb,
       "property:sysfs:device_path"},
      {"failed_test_falls_to_text_rule",
       std::vector<DeviceProperty>{{"udev:ID_BUS", "usb", true}, {"sysfs:device_path", "usb"}}, "USB#VID_1", T::Usb,
       "heuristic:id-name"},
      {"no_property_map", std::nullopt, "USB#VID_1", T::Usb, "heuristic:id-name"},
      {"unknown_key_ignored", std::vector<DeviceProperty>{{"other", "usb"}}, "plain", T::Unknown, "heuristic:none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name stays empty, so when the text rule runs it can only match on the id.
    auto d = native_transport(NativePort{c.id, "", c.props});
    EXPECT_EQ(d.transport, c.transport);
    EXPECT_EQ(d.source, c.source);
  }
}

// Collects ids in list order so a merged list can be compared as one vector.
std::vector<std::string> ids(const std::vector<MidiDevice>& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(d.id);
  return out;
}

// Every base entry is kept, its own repeats included. An extra entry is dropped when its id
// equals, ignoring case, the id of an entry already kept, or when its name equals a kept name on
// the same transport. Extras kept earlier count too, so "port" falls to "Port".
TEST(MergeDeviceLists, DropsExtraEntriesThatRepeatAnIdOrANameOnTheSameTransport) {
  std::vector<MidiDevice> base = {
      {"seq:1", "YDS", T::Usb, "a"}, {"dup", "dup", T::Unknown, {}}, {"dup", "dup", T::Unknown, {}}};
  std::vector<MidiDevice> extra = {
      {"YDS", "YDS", T::Unknown, "legacy"},  // same name, other transport: kept
      {"yds2", "yds", T::Usb, "legacy"},     // same name ignoring case, same transport: dropped
      {"SEQ:1", "other", T::Bluetooth, {}},  // same id ignoring case: dropped
      {"Port", "Port", T::Unknown, {}},
      {"port", "PORT", T::Unknown, {}},  // duplicates the extra entry appended just before
  };
  auto merged = merge_device_lists(base, extra);
  EXPECT_EQ(ids(merged), (std::vector<std::string>{"seq:1", "dup", "dup", "YDS", "Port"}));
  // The base entry keeps its own source even though a dropped extra repeats its id.
  EXPECT_EQ(merged[0].transport_source, "a");
}

// The address is read after the last dash, or from the whole id with spaces trimmed when there is
// none, and comes back in lower case. Anything but six two-digit hex pairs joined by colons gives
// nullopt, so "x-C0-E8" fails on "E8".
TEST(BluetoothAddress, ReadsSixHexPairsAfterTheLastDash) {
  struct Case {
    const char* id;
    std::optional<std::string> address;
  } cases[] = {
      {"BluetoothLE#BluetoothLE00:11-C0:E8:62:0A:11:3F", "c0:e8:62:0a:11:3f"},
      {"  c0:e8:62:0a:11:3f  ", "c0:e8:62:0a:11:3f"},
      {"x-C0:E8:62:0A:11:3G", std::nullopt},
      {"x-C0:E8:62:0A:113F0", std::nullopt},
      {"x-C0:E8:62:0A:11", std::nullopt},
      {"x-", std::nullopt},
      {"x-C0-E8", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(bluetooth_address_from_id(c.id), c.address);
  }
  // The display name appends the address when one can be read and is the bare label otherwise.
  EXPECT_EQ(ble_display_name("ble-midi::dev-C0:E8:62:0A:11:3F"), "BLE MIDI Device c0:e8:62:0a:11:3f");
  EXPECT_EQ(ble_display_name("ble-midi::dev"), "BLE MIDI Device");
}

// A transport source starting with "ble-midi:" in any case, or an id starting with lower-case
// "ble-midi::", marks a BLE device; the transport field plays no part.
TEST(IsBleDevice, SourcePrefixIgnoresCaseIdPrefixDoesNot) {
  EXPECT_TRUE(is_ble_device({"x", "", T::Unknown, "BLE-MIDI:something"}));
  EXPECT_TRUE(is_ble_device({"ble-midi::abc", "", T::Usb, {}}));
  EXPECT_FALSE(is_ble_device({"BLE-MIDI::abc", "", T::Bluetooth, {}}));
  EXPECT_FALSE(is_ble_device({"x", "", T::Bluetooth, "heuristic:id-name"}));
}

// Fields are joined by the ASCII unit separator 0x1F and entries by the record separator 0x1E,
// with the transport as its lower-case word. Names compare with exact case, and an empty list
// gives an empty string.
TEST(ListSignature, CountsIdNameTransportAndOrderButNotTheSource) {
  std::vector<MidiDevice> a = {{"1", "Sax", T::Usb, "x"}, {"2", "Pad", T::Unknown, {}}};
  auto same_but_source = a;
  same_but_source[0].transport_source = "y";
  auto swapped = std::vector<MidiDevice>{a[1], a[0]};
  auto recased = a;
  recased[0].name = "SAX";
  EXPECT_EQ(list_signature(a), list_signature(same_but_source));
  EXPECT_NE(list_signature(a), list_signature(swapped));
  EXPECT_NE(list_signature(a), list_signature(recased));
  EXPECT_EQ(list_signature(a),
            "1\x1FSax\x1Fusb\x1E"
            "2\x1FPad\x1Funknown");
  EXPECT_EQ(list_signature({}), "");
}

}  // namespace
}  // namespace tv::midi_input
