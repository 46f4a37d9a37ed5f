/*
 * Checks the exact JSON text of device lists, input events, status payloads and command replies,
 * and the text helpers that keep strings valid on the way there. Event and status payloads keep
 * their fields in declared order, while replies sort keys alphabetically. An absent transport
 * source, native timestamp or transport override is left out, whereas an absent device id, device
 * name or error is written as null.
 */
#include <gtest/gtest.h>

#include "common/text.hpp"
#include "midi_input/records.hpp"
#include "midi_input/text.hpp"

namespace tv::midi_input {
namespace {

// The quote in the id and the non-ASCII name exercise escaping and UTF-8 output, and the negative
// native timestamp shows that signed values are kept.
MidiInputEvent sample_event() {
  return {.seq = 7,
          .note = 60,
          .velocity = 100,
          .timestamp_ms = 1234,
          .native_timestamp_100ns = -5,
          .event_type = "note_on",
          .device_id = "dev\"1",
          .device_name = "Sax é",
          .transport = MidiTransport::Usb};
}

struct JsonCase {
  const char* name;
  std::string actual;
  const char* expected;
};

// Each case's text is produced when the table is built, so the test body only compares strings.
class RecordJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(RecordJson, WritesTheExactText) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

// Clears the three optional fields and changes the type, giving the case where members are absent.
MidiInputEvent without_optionals() {
  MidiInputEvent e = sample_event();
  e.native_timestamp_100ns.reset();
  e.device_id.reset();
  e.device_name.reset();
  e.event_type = "note_off";
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RecordJson,
    ::testing::Values(
        JsonCase{"device_with_source", device_list_json({{"id1", "Sax", MidiTransport::Usb, "property:udev:ID_BUS"}}),
                 R"([{"id":"id1","name":"Sax","transport":"usb","transport_source":"property:udev:ID_BUS"}])"},
        JsonCase{"device_without_source_omits_it", device_list_json({{"b", "a", MidiTransport::Unknown, {}}}),
                 R"([{"id":"b","name":"a","transport":"unknown"}])"},
        JsonCase{"empty_list", device_list_json({}), "[]"},
        JsonCase{"list_payload", device_list_payload_json({{"x", "y", MidiTransport::Bluetooth, {}}}),
                 R"({"devices":[{"id":"x","name":"y","transport":"bluetooth"}]})"},
        JsonCase{"names", device_names_json({{"x", "One", {}, {}}, {"y", "Two", {}, {}}}), R"(["One","Two"])"},
        JsonCase{"event_declared_order", input_event_json(sample_event()),
                 R"({"seq":7,"note":60,"velocity":100,"timestamp_ms":1234,"native_timestamp_100ns":-5,)"
                 R"("event_type":"note_on","device_id":"dev\"1","device_name":"Sax é","transport":"usb"})"},
        JsonCase{"event_absent_members", input_event_json(without_optionals()),
                 R"({"seq":7,"note":60,"velocity":100,"timestamp_ms":1234,"event_type":"note_off",)"
                 R"("device_id":null,"device_name":null,"transport":"usb"})"},
        JsonCase{"status_without_error_writes_null",
                 status_payload_json({"No device", false, {}, {}, MidiTransport::Unknown, {}}),
                 R"({"status":"No device","connected":false,"device_id":null,"device_name":null,)"
                 R"("transport":"unknown","error":null})"},
        JsonCase{"status_error", status_payload_json({"Error", false, "k", {}, MidiTransport::Unknown, "bad\n"}),
                 R"({"status":"Error","connected":false,"device_id":"k","device_name":null,)"
                 R"("transport":"unknown","error":"bad\n"})"},
        JsonCase{"connect_reply_sorted", connect_reply_json({true, "id", "Sax", MidiTransport::Bluetooth}),
                 R"({"connected":true,"device_id":"id","device_name":"Sax","ok":true,"transport":"bluetooth"})"},
        JsonCase{"disconnect_reply_nulls", connect_reply_json({false, {}, {}, MidiTransport::Unknown}),
                 R"({"connected":false,"device_id":null,"device_name":null,"ok":true,"transport":"unknown"})"},
        JsonCase{"status_reply_connected", connection_status_reply_json({true, "a", "b", MidiTransport::Usb}),
                 R"({"connected":true,"device_id":"a","device_name":"b","status":"Connected","transport":"usb"})"},
        JsonCase{"status_reply_no_device", connection_status_reply_json({false, {}, {}, MidiTransport::Unknown}),
                 R"({"connected":false,"device_id":null,"device_name":null,"status":"No device",)"
                 R"("transport":"unknown"})"},
        JsonCase{"latency_without_override", latency_profile_reply_json({"A", MidiTransport::Usb, 30, {}}),
                 R"({"ok":true,"profile":{"device_id":"A","transport":"usb","user_offset_ms":30}})"},
        JsonCase{"latency_with_override",
                 latency_profile_reply_json({"A", MidiTransport::Unknown, -500, MidiTransport::Bluetooth}),
                 R"({"ok":true,"profile":{"device_id":"A","transport":"unknown","transport_override":"bluetooth",)"
                 R"("user_offset_ms":-500}})"},
        JsonCase{"last_event_none", last_event_reply_json(std::nullopt), R"({"event":null})"},
        JsonCase{"last_event_sorted", last_event_reply_json(sample_event()),
                 R"({"event":{"device_id":"dev\"1","device_name":"Sax é","event_type":"note_on",)"
                 R"("native_timestamp_100ns":-5,"note":60,"seq":7,"timestamp_ms":1234,"transport":"usb",)"
                 R"("velocity":100}})"},
        JsonCase{"last_event_sorted_absent_members", last_event_reply_json(without_optionals()),
                 R"({"event":{"device_id":null,"device_name":null,"event_type":"note_off","note":60,"seq":7,)"
                 R"("timestamp_ms":1234,"transport":"usb","velocity":100}})"},
        JsonCase{"control_characters_escaped", device_list_json({{"a\\b", "t\x01", MidiTransport::Usb, {}}}),
                 R"([{"id":"a\\b","name":"t\u0001","transport":"usb"}])"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Each byte of an invalid sequence becomes its own U+FFFD: the truncated, overlong, surrogate and
// beyond-range rows get two, two, three and four replacements. The fixed text must then parse back
// as JSON.
TEST(TextRules, InvalidUtf8IsReplacedBeforeItReachesJson) {
  const TextCase cases[] = {
      {"valid_kept", "Saxophone é ✓ 🎷", "Saxophone é ✓ 🎷"},
      {"lone_continuation", "a\x80z", "a\uFFFDz"},
      {"truncated_sequence", "ab\xE2\x82", "ab\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", "\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"beyond_unicode", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fixed = text::lossy_utf8(c.input);
    EXPECT_EQ(fixed, c.expected);
    auto text = device_list_json({{fixed, fixed, MidiTransport::Usb, {}}});
    // With no callback and exceptions off, parse returns a discarded value instead of throwing on
    // malformed text.
    EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded());
  }
}

// An absent value prints as None, and a present one as Some with the string quoted and its quotes
// and backslashes escaped.
TEST(TextRules, DebugFormEscapesQuotesAndBackslashes) {
  EXPECT_EQ(debug_form(std::nullopt), "None");
  EXPECT_EQ(debug_form(std::string("Sax")), "Some(\"Sax\")");
  EXPECT_EQ(debug_form(std::string("a\"b\\c")), "Some(\"a\\\"b\\\\c\")");
}

// Only ASCII letters fold, so É and é differ. Lengths must match for equality, and a prefix longer
// than the text does not match.
TEST(TextRules, AsciiCaseComparisonLeavesOtherBytesExact) {
  EXPECT_TRUE(text::equals_ignoring_ascii_case("USB#Vid_1", "usb#vid_1"));
  EXPECT_FALSE(text::equals_ignoring_ascii_case("É", "é"));
  EXPECT_FALSE(text::equals_ignoring_ascii_case("abc", "abcd"));
  EXPECT_TRUE(text::starts_with_ignoring_ascii_case("BLE-MIDI::x", "ble-midi::"));
  EXPECT_FALSE(text::starts_with_ignoring_ascii_case("ble-midi:", "ble-midi::"));
}

}  // namespace
}  // namespace tv::midi_input
