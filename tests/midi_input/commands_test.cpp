#include "bridge/command_table.hpp"
#include "midi_input/instrument_commands.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;

class Commands : public MidiFixture {
 protected:
  std::vector<CommandRow> rows = instrument_command_rows([this]() -> MidiInput& { return input; });

  Reply call(std::string_view name, const nlohmann::json& args = nlohmann::json::object()) {
    for (const auto& row : rows) {
      if (row.name == name) return row.body(app, Args(name, args));
    }
    ADD_FAILURE() << "no command " << name;
    return fail("no command");
  }
};

TEST_F(Commands, TheTenInstrumentCommandsMayBlock) {
  std::vector<std::string> names;
  for (const auto& row : rows) {
    names.emplace_back(row.name);
    EXPECT_EQ(row.mode, RunMode::Blocking) << row.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"list_midi_input_devices", "connect_midi_input", "disconnect_midi_input",
                                             "get_connected_midi_input", "set_midi_device_latency_profile",
                                             "tv_midi_list_inputs", "tv_midi_connect_input", "tv_midi_disconnect_input",
                                             "tv_midi_connection_status", "tv_midi_last_event"}));
  std::vector<std::string> registered;
  for (const auto& row : tv::midi_input_command_rows()) registered.emplace_back(row.name);
  EXPECT_EQ(registered, names);
}

TEST_F(Commands, RepliesAreTheRecordsJson) {
  list_native({native("seq:1", "Sax", {{"udev:ID_BUS", "usb"}}), native("seq:2", "Pad")});
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* reply;
  } cases[] = {
      {"tv_midi_last_event", {}, R"({"event":null})"},
      {"list_midi_input_devices",
       {},
       R"([{"id":"seq:1","name":"Sax","transport":"usb","transport_source":"property:udev:ID_BUS"},)"
       R"({"id":"seq:2","name":"Pad","transport":"unknown","transport_source":"heuristic:none"}])"},
      {"tv_midi_list_inputs", {}, R"(["Sax","Pad"])"},
      {"connect_midi_input",
       {{"deviceId", "seq:1"}, {"device_id", "ignored"}},
       R"({"connected":true,"device_id":"seq:1","device_name":"Sax","ok":true,"transport":"usb"})"},
      {"get_connected_midi_input",
       {},
       R"({"connected":true,"device_id":"seq:1","device_name":"Sax","status":"Connected","transport":"usb"})"},
      {"tv_midi_connection_status",
       {},
       R"({"connected":true,"device_id":"seq:1","device_name":"Sax","status":"Connected","transport":"usb"})"},
      {"set_midi_device_latency_profile",
       {{"deviceId", "seq:1"}, {"offsetMs", 12}, {"transportOverride", nullptr}},
       R"({"ok":true,"profile":{"device_id":"seq:1","transport":"usb","user_offset_ms":12}})"},
      {"tv_midi_disconnect_input",
       {},
       R"({"connected":false,"device_id":"seq:1","device_name":"Sax","ok":true,"transport":"usb"})"},
      {"disconnect_midi_input",
       {},
       R"({"connected":false,"device_id":null,"device_name":null,"ok":true,"transport":"unknown"})"},
      {"tv_midi_connect_input",
       {{"inputName", "pad"}},
       R"({"connected":true,"device_id":"seq:2","device_name":"Pad","ok":true,"transport":"unknown"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto reply = call(c.command, c.args.is_null() ? nlohmann::json::object() : c.args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->text, c.reply);
  }
}

TEST_F(Commands, BadArgumentsAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* key;
  } cases[] = {
      {"connect_midi_input", nlohmann::json::object(), "deviceId"},
      {"connect_midi_input", {{"deviceId", 5}}, "deviceId"},
      {"tv_midi_connect_input", {{"name", "x"}}, "inputName"},
      {"set_midi_device_latency_profile", {{"offsetMs", 1}}, "deviceId"},
      {"set_midi_device_latency_profile", {{"deviceId", "a"}, {"offsetMs", 1.5}}, "offsetMs"},
      {"set_midi_device_latency_profile", {{"deviceId", "a"}, {"offsetMs", 3000000000LL}}, "offsetMs"},
      {"set_midi_device_latency_profile",
       {{"deviceId", "a"}, {"offsetMs", 1}, {"transportOverride", 1}},
       "transportOverride"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto reply = call(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_NE(reply.error().find(std::string("`") + c.key + "`"), std::string::npos) << reply.error();
    EXPECT_NE(reply.error().find(c.command), std::string::npos);
  }
  EXPECT_EQ(fake->native_calls(), 0);
  EXPECT_TRUE(app.events().empty());
}

TEST_F(Commands, LatencyAndLastEventDoNotStartTheInput) {
  ASSERT_TRUE(call("set_midi_device_latency_profile", {{"deviceId", "x"}, {"offsetMs", 1}}).ok());
  ASSERT_TRUE(call("tv_midi_last_event").ok());
  EXPECT_EQ(fake->native_calls(), 0);
  EXPECT_TRUE(fake->take_held().empty());
  ASSERT_TRUE(call("get_connected_midi_input").ok());
  EXPECT_EQ(fake->take_held().size(), 1u);
}

TEST_F(Commands, ErrorsAreAnswersNotCrashes) {
  EXPECT_EQ(call("tv_midi_connect_input", {{"inputName", " "}}).error(), "Empty MIDI input name");
  EXPECT_EQ(call("set_midi_device_latency_profile", {{"deviceId", ""}, {"offsetMs", 0}}).error(),
            "Empty MIDI device id");
  poison_runtime();
  EXPECT_EQ(call("list_midi_input_devices").error(), "MIDI runtime lock poisoned");
  EXPECT_EQ(call("tv_midi_list_inputs").error(), "MIDI runtime lock poisoned");
  (void)input.events().last_event_store().with([](std::optional<MidiInputEvent>&) -> int { throw 1; });
  EXPECT_EQ(call("tv_midi_last_event").error(), "MIDI last event lock poisoned");
}

}  // namespace
}  // namespace tv::midi_input
