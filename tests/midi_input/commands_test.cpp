/*
 * Tests of the instrument command rows: their names and run modes, the exact JSON replies of a
 * scripted session, and argument checks that refuse before anything runs. They also cover which
 * commands start the input and the texts of the error replies. Commands::call finds a row by name
 * and runs its body on the test thread. Queued sends calls through a real Dispatcher, so several
 * can be in flight and answers are recorded as they arrive. The fake platform can hold
 * enumerations, which keeps a listing busy while other commands answer.
 */
#include <chrono>
#include <condition_variable>

#include "bridge/command_table.hpp"
#include "bridge/dispatcher.hpp"
#include "midi_input/instrument_commands.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;

class Commands : public MidiFixture {
 protected:
  std::vector<CommandRow> rows = instrument_command_rows([this]() -> MidiInput& { return input; });

  // A missing name is both reported as a test failure and returned as an error reply, so the
  // caller's own check fails as well.
  Reply call(std::string_view name, const nlohmann::json& args = nlohmann::json::object()) {
    for (const auto& row : rows) {
      if (row.name == name) return row.body(app, Args(name, args));
    }
    ADD_FAILURE() << "no command " << name;
    return fail("no command");
  }
};

TEST_F(Commands, TheTenInstrumentCommandsRunOffTheWindowsThread) {
  std::vector<std::string> names;
  for (const auto& row : rows) {
    names.emplace_back(row.name);
    bool lists = row.name == "list_midi_input_devices" || row.name == "tv_midi_list_inputs";
    EXPECT_EQ(row.mode, lists ? RunMode::Listing : RunMode::Blocking) << row.name;
  }
  // The names are compared as a sequence. midi_input_command_rows must register the same names in
  // the same order.
  EXPECT_EQ(names, (std::vector<std::string>{"list_midi_input_devices", "connect_midi_input", "disconnect_midi_input",
                                             "get_connected_midi_input", "set_midi_device_latency_profile",
                                             "tv_midi_list_inputs", "tv_midi_connect_input", "tv_midi_disconnect_input",
                                             "tv_midi_connection_status", "tv_midi_last_event"}));
  std::vector<std::string> registered;
  for (const auto& row : tv::midi_input_command_rows()) registered.emplace_back(row.name);
  EXPECT_EQ(registered, names);
}

// The cases run in order against one input, so each reply depends on those before it. The connect
// takes deviceId and ignores device_id. The first disconnect reports Sax and the second reports
// nulls. The name connect matches pad to Pad. Pad has no udev bus property, so its transport is
// unknown with source heuristic:none.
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
    // A case written with {} holds null json. It is replaced by an empty object so every body
    // receives an object.
    auto reply = call(c.command, c.args.is_null() ? nlohmann::json::object() : c.args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->text, c.reply);
  }
}

// Each refusal must name the bad key in backticks along with the command. Refused inputs are a
// missing key, a wrong type, a fractional number, a value beyond the 32-bit signed range and a
// non-string override. Afterwards no enumeration has been made and no event sent.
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

// Setting a latency profile and reading the last event neither enumerate nor hold a thread. The
// status query is the first call here that holds a body.
TEST_F(Commands, LatencyAndLastEventDoNotStartTheInput) {
  ASSERT_TRUE(call("set_midi_device_latency_profile", {{"deviceId", "x"}, {"offsetMs", 1}}).ok());
  ASSERT_TRUE(call("tv_midi_last_event").ok());
  EXPECT_EQ(fake->native_calls(), 0);
  EXPECT_TRUE(fake->take_held().empty());
  ASSERT_TRUE(call("get_connected_midi_input").ok());
  EXPECT_EQ(fake->take_held().size(), 1u);
}

// Calls handed to a real dispatcher over the instrument rows; answers kept in the order they came.
class Queued : public Commands {
 protected:
  // One recorded answer. A success is kept as parsed JSON, and a failure as its text wrapped in a
  // JSON string.
  struct Answered {
    std::string command;
    nlohmann::json reply;
  };

  void ask(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    // The resolver runs on a dispatcher worker. It copies the reply text before taking the lock,
    // appends under the lock and then wakes every waiter.
    Invocation call{command, std::move(args), Resolver(command, [this, command](bool ok, JsonText reply) {
                      std::string json(reply.view());
                      std::lock_guard lock(mutex_);
                      answered_.push_back({command, ok ? nlohmann::json::parse(json) : nlohmann::json(json)});
                      changed_.notify_all();
                    })};
    ASSERT_TRUE(dispatcher_.invoke_handler(call));
  }
  // Waits (at most a generous limit, for a busy machine) until this many answers came; answers whether they did.
  bool wait_for_answers(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return answered_.size() >= count; });
  }
  std::vector<Answered> answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  // The fake only counts its enumerations: the wait looks at the count until it is reached.
  bool wait_for_enumerations(int count) {
    // Polls every 5 ms, up to 4000 times, about 20 s in all, the same limit as the answer wait.
    for (int i = 0; i < 4000 && fake->native_calls() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fake->native_calls() >= count;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answered> answered_;
  // Declared after the mutex, condition variable and answer list, so it is destroyed before them.
  // Resolvers still running on its workers therefore never touch destroyed members.
  Dispatcher dispatcher_{rows, app};
  // Declared after the dispatcher: lets its workers go before it joins them, also when an expectation failed.
  struct Release {
    FakePlatform& fake;
    ~Release() { fake.release_enumerations(); }
  } release_{*fake};
};

// At start-up the page asks for the device list and the connection status together; with no instrument there the
// list's enumeration takes most of a second. The status answers meanwhile, but a status asked after a connect still
// reports that connect.
TEST_F(Queued, StatusAnswersWhileTheListIsTakenAndAfterAConnectAskedBeforeIt) {
  list_native({native("seq:1", "Sax")});
  ASSERT_TRUE(input.init(app).ok());
  // before includes the enumeration done by init, so the waits below count only the commands' own
  // enumerations.
  const int before = fake->native_calls();
  // From here on, every enumeration blocks until released, which keeps the listing busy.
  fake->hold_enumerations();

  ask("list_midi_input_devices");
  // Waiting until the list's enumeration has started guarantees the status is asked while the list
  // is still in progress.
  ASSERT_TRUE(wait_for_enumerations(before + 1));
  ask("get_connected_midi_input");
  ASSERT_TRUE(wait_for_answers(1)) << "the status waited for the device list";
  EXPECT_EQ(answered()[0].command, "get_connected_midi_input");
  EXPECT_EQ(answered()[0].reply["connected"], false);

  ask("connect_midi_input", {{"deviceId", "seq:1"}});
  ASSERT_TRUE(wait_for_enumerations(before + 2));  // the connect's own refresh, held as well
  ask("tv_midi_connection_status");
  // Releasing lets both the held list and the connect's refresh finish, so all four commands
  // answer.
  fake->release_enumerations();
  ASSERT_TRUE(wait_for_answers(4));

  std::vector<std::string> order;
  for (const auto& a : answered()) order.push_back(a.command);
  // Gives a command's position in arrival order, or the end index if it never answered.
  auto at = [&](std::string_view name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("connect_midi_input"), at("tv_midi_connection_status"));
  EXPECT_EQ(answered()[at("tv_midi_connection_status")].reply["connected"], true);
  EXPECT_EQ(answered()[at("list_midi_input_devices")].reply.size(), 1u);
}

// Validation errors and poisoned locks come back as error replies with fixed texts. A lambda that
// throws inside the last-event store's with leaves that store poisoned, as the final reply shows.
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
