/*
 * Drives a Dispatcher built from fixed fake command rows over a headless app in a temporary
 * folder. The tests check name lookup, argument extraction, the three run modes and how answers
 * are delivered. Each row's body raises a shared counter only after its arguments are extracted,
 * so a test compares the counter before and after a call to tell whether a body ran. Bodies also
 * record the thread and niceness they ran under, which the threading tests compare with the test
 * thread's. Most tests call and wait for one answer; the threading tests queue Invocations with
 * their own Resolver callbacks and poll.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bridge/headless_app.hpp"
#include "fixture.hpp"

namespace tv {
namespace {

using namespace std::chrono_literals;

// Passing the thread id rather than 0 makes getpriority report this one thread's niceness, so a
// change made only on a worker thread is seen there and not here.
int own_niceness() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

// Rows shaped like the real ones; each counts the bodies that got past their argument extraction.
struct Rows {
  // Raised only on a body's success path; a failed extraction returns before it, and the throwing
  // row never touches it.
  std::atomic<int> ran{0};
  // Counts runs of the blocking row on a thread other than the one that built Rows, which is the
  // test thread because the fixture constructs Rows.
  std::atomic<int> threads_other_than_caller{0};
  std::thread::id caller = std::this_thread::get_id();
  // -100 lies outside the niceness range, so a value still at -100 shows the body never recorded
  // one.
  std::atomic<int> blocking_niceness{-100};
  std::atomic<int> spawned_niceness{-100};

  // The lambdas capture this, so Rows must outlive the Dispatcher; the fixture declares rows
  // before dispatcher, and members are destroyed in reverse order.
  std::vector<CommandRow> make() {
    return {
        {"tv_read_text_file", RunMode::Inline,
         [this](AppHandle&, const Args& a) -> Reply {
           // Each extractor yields a value or an error; the error text goes straight to fail, and
           // the counter stays untouched.
           auto path = a.text("filePath");
           if (!path) return fail(path.error());
           ++ran;
           return json_string("read " + *path);
         }},
        {"set_midi_device_latency_profile", RunMode::Inline,
         [this](AppHandle&, const Args& a) -> Reply {
           auto id = a.text("deviceId");
           if (!id) return fail(id.error());
           auto offset = a.i32("offsetMs");
           if (!offset) return fail(offset.error());
           // Two layers: the outer result fails on a wrong type, and the inner optional is empty
           // when the key is absent, which value_or below turns into "none".
           auto transport = a.optional_text("transportOverride");
           if (!transport) return fail(transport.error());
           ++ran;
           // Answers a JSON object with the offset and the override text; the absent-override test
           // compares this shape.
           return to_json_text(nlohmann::json{{"offset", *offset}, {"override", transport->value_or("none")}});
         }},
        {"tv_write_bytes_file", RunMode::Inline,
         [this](AppHandle&, const Args& a) -> Reply {
           auto bytes = a.bytes("bytes");
           if (!bytes) return fail(bytes.error());
           ++ran;
           return to_json_text(nlohmann::json(bytes->size()));
         }},
        {"connect_midi_input", RunMode::Blocking,
         [this](AppHandle&, const Args&) -> Reply {
           // Records whether blocking mode moved the body off the test thread; the 20ms sleep
           // keeps each body long enough that a caller running it itself would visibly wait.
           if (std::this_thread::get_id() != caller) ++threads_other_than_caller;
           blocking_niceness = own_niceness();
           std::this_thread::sleep_for(20ms);
           ++ran;
           return JsonText{"{\"ok\":true}"};
         }},
        {"tv_analyze_midi_folder", RunMode::Spawned,
         [this](AppHandle&, const Args& a) -> Reply {
           auto ms = a.i32("sleepMs");
           if (!ms) return fail(ms.error());
           // Sleeps before recording and counting, so spawned calls with different sleeps finish
           // in order of duration, not of submission.
           std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
           spawned_niceness = own_niceness();
           ++ran;
           return to_json_text(nlohmann::json(*ms));
         }},
        {"tv_throwing", RunMode::Inline, [](AppHandle&, const Args&) -> Reply { throw std::runtime_error("boom"); }},
    };
  }
};

// Members initialise in declaration order: the temporary folder, then the app over its subfolders,
// then the rows and the dispatcher that takes them. TearDown removes the folder after each test.
class DispatcherTest : public ::testing::Test {
 protected:
  std::filesystem::path root = test::temp_folder("dispatch");
  HeadlessApp app{test::temp_folders(root)};
  Rows rows;
  Dispatcher dispatcher{rows.make(), app};
  void TearDown() override { std::filesystem::remove_all(root); }

  // Runs one named call and blocks for its Answer, giving up after five seconds.
  Answer call(const std::string& name, nlohmann::json payload) {
    return call_and_wait(dispatcher, name, std::move(payload), 5s);
  }
};

// Lookup is by exact, case-sensitive full name. A trailing space, a prefix, a dropped letter and
// the empty string all miss, run no body, and answer with the not-found text for the name as
// given.
TEST_F(DispatcherTest, NamesMatchExactlyAndUnknownNamesRunNoBody) {
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"tv_read_text_file", true},
      {"TV_READ_TEXT_FILE", false},
      {"tv_read_text_file ", false},
      {"read_text_file", false},
      {"tv_read_text_fil", false},
      {"", false},
      {"tv_re", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter accumulates across cases, so each case measures against its own starting value.
    int before = rows.ran;
    Answer a = call(c.name, {{"filePath", "/x"}});
    EXPECT_EQ(a.ok, c.found);
    EXPECT_EQ(rows.ran - before, c.found ? 1 : 0);
    if (!c.found) {
      EXPECT_EQ(a.json, json_string(not_found_text(c.name)).text);
    }
  }
}

// A case either names the key whose extraction must fail, or gives nullptr for a payload that must
// be accepted. A failing case runs no body, and its error names both the command and the key; an
// accepted one runs exactly once.
TEST_F(DispatcherTest, ArgumentsOfTheWrongTypeAreRejectedBeforeTheBody) {
  struct Case {
    const char* label;
    const char* command;
    nlohmann::json payload;
    const char* key_in_error;  // nullptr: accepted
  };
  // i32 accepts only whole numbers from -2147483648 to 2147483647, so 12.5, 3000000000,
  // -2147483649 and the string "5" fail while both limits pass. Keys that are not asked for, like
  // the snake_case twins, are ignored. bytes needs an array of integers 0..255. An array payload
  // fails on the first key read.
  const Case cases[] = {
      {"fractional offset", "set_midi_device_latency_profile", {{"deviceId", "d"}, {"offsetMs", 12.5}}, "offsetMs"},
      {"offset beyond i32",
       "set_midi_device_latency_profile",
       {{"deviceId", "d"}, {"offsetMs", 3000000000LL}},
       "offsetMs"},
      {"offset below i32",
       "set_midi_device_latency_profile",
       {{"deviceId", "d"}, {"offsetMs", -2147483649LL}},
       "offsetMs"},
      {"offset as text", "set_midi_device_latency_profile", {{"deviceId", "d"}, {"offsetMs", "5"}}, "offsetMs"},
      {"missing device", "set_midi_device_latency_profile", {{"offsetMs", 5}}, "deviceId"},
      {"override a number",
       "set_midi_device_latency_profile",
       {{"deviceId", "d"}, {"offsetMs", 5}, {"transportOverride", 1}},
       "transportOverride"},
      {"i32 limits and snake_case extras",
       "set_midi_device_latency_profile",
       {{"deviceId", "d"}, {"device_id", 7}, {"offsetMs", -2147483648LL}, {"offset_ms", "x"}},
       nullptr},
      {"null override",
       "set_midi_device_latency_profile",
       {{"deviceId", "d"}, {"offsetMs", 2147483647}, {"transportOverride", nullptr}},
       nullptr},
      {"byte 256", "tv_write_bytes_file", {{"filePath", "/x"}, {"bytes", {1, 256}}}, "bytes"},
      {"byte -1", "tv_write_bytes_file", {{"filePath", "/x"}, {"bytes", {-1}}}, "bytes"},
      {"byte 1.5", "tv_write_bytes_file", {{"filePath", "/x"}, {"bytes", {1.5}}}, "bytes"},
      {"bytes as text", "tv_write_bytes_file", {{"filePath", "/x"}, {"bytes", "AAEC"}}, "bytes"},
      {"bytes 0 and 255", "tv_write_bytes_file", {{"filePath", "/x"}, {"bytes", {0, 255}}}, nullptr},
      {"payload not an object", "tv_read_text_file", nlohmann::json::array({"/x"}), "filePath"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    int before = rows.ran;
    Answer a = call(c.command, c.payload);
    // Streams the answer on failure so an unexpected rejection shows its message.
    EXPECT_EQ(a.ok, c.key_in_error == nullptr) << a.json;
    EXPECT_EQ(rows.ran - before, c.key_in_error ? 0 : 1);
    if (c.key_in_error) {
      EXPECT_NE(a.json.find(c.command), std::string::npos) << a.json;
      EXPECT_NE(a.json.find(c.key_in_error), std::string::npos) << a.json;
    }
  }
}

TEST_F(DispatcherTest, AbsentOverrideReadsAsNone) {
  Answer a = call("set_midi_device_latency_profile", {{"deviceId", "d"}, {"offsetMs", -40}});
  ASSERT_TRUE(a.ok) << a.json;
  EXPECT_EQ(nlohmann::json::parse(a.json), (nlohmann::json{{"offset", -40}, {"override", "none"}}));
}

// invoke_handler returns at once for a blocking row. The three queued bodies then run one after
// another off the test thread, in submission order.
TEST_F(DispatcherTest, BlockingBodiesRunOffTheCallingThreadInOrder) {
  Invocation calls[3];
  std::mutex m;
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    calls[i] = Invocation{"connect_midi_input", nlohmann::json::object(),
                          Resolver("connect_midi_input", [&, i](bool, JsonText) {
                            std::lock_guard lock(m);
                            order.push_back(i);
                          })};
    ASSERT_TRUE(dispatcher.invoke_handler(calls[i]));
  }
  // Each body sleeps 20ms, so a body run on this thread inside invoke_handler would already have
  // raised the counter.
  EXPECT_EQ(rows.ran, 0) << "the caller waited for a blocking body";
  // Drops the test's copies of the calls while their bodies may still be pending.
  for (auto& c : calls) c = Invocation{};
  // Polls every 5ms, for about one second at most, until all three bodies have counted themselves.
  for (int i = 0; i < 200 && rows.ran < 3; ++i) std::this_thread::sleep_for(5ms);
  // A body counts itself before its answer is delivered, so a short extra wait lets the last
  // callback record its index before order is read.
  std::this_thread::sleep_for(5ms);
  std::lock_guard lock(m);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(rows.threads_other_than_caller, 3);
}

// Submitted with sleeps of 300, 150 and 10ms, concurrent bodies answer 10, 150, 300; bodies run
// one after another would answer in submission order instead.
TEST_F(DispatcherTest, SpawnedCallsRunTogetherAndAnswerAsTheyFinish) {
  std::mutex m;
  std::vector<int> finished;
  std::vector<Invocation> calls;
  for (int ms : {300, 150, 10}) {
    calls.push_back(Invocation{
        "tv_analyze_midi_folder", {{"sleepMs", ms}}, Resolver("tv_analyze_midi_folder", [&, ms](bool ok, JsonText) {
          std::lock_guard lock(m);
          if (ok) finished.push_back(ms);
        })});
    ASSERT_TRUE(dispatcher.invoke_handler(calls.back()));
  }
  calls.clear();
  // A body counts as run before its answer is given: wait for the answers themselves.
  auto answered = [&] {
    std::lock_guard lock(m);
    return finished.size() == 3;
  };
  // Waits on the answers, not the counter, for up to 2000 × 5ms, about ten seconds.
  for (int i = 0; i < 2000 && !answered(); ++i) std::this_thread::sleep_for(5ms);
  std::lock_guard lock(m);
  EXPECT_EQ(finished, (std::vector<int>{10, 150, 300}));
}

// A folder analysis on a busy machine must not take the CPU from the threads that answer the page; a device call
// the window waits for keeps the program's priority.
TEST_F(DispatcherTest, SpawnedBodiesRunBelowTheProgramsPriority) {
  // The test thread is the reference. The blocking body must match it, the spawned body must sit
  // kBackgroundNiceness above it with 19, the top niceness, as the cap, and this thread must be
  // left as it was. With a constant of 10, say, a caller at 15 expects min(25, 19) = 19.
  const int caller = own_niceness();
  ASSERT_TRUE(call("connect_midi_input", nlohmann::json::object()).ok);
  ASSERT_TRUE(call("tv_analyze_midi_folder", {{"sleepMs", 1}}).ok);
  EXPECT_EQ(rows.blocking_niceness, caller);
  EXPECT_EQ(rows.spawned_niceness, std::min(caller + kBackgroundNiceness, 19));
  EXPECT_EQ(own_niceness(), caller) << "the calling thread's priority changed";
}

// Three paths each give exactly one answer. A throwing body becomes a rejection carrying the
// exception's message. A Resolver dropped unanswered rejects, naming its command. A reject after a
// resolve is ignored.
TEST_F(DispatcherTest, EveryCallIsAnsweredExactlyOnce) {
  Answer thrown = call("tv_throwing", nlohmann::json::object());
  EXPECT_FALSE(thrown.ok);
  EXPECT_NE(thrown.json.find("boom"), std::string::npos);

  int answers = 0;
  {
    Resolver r("tv_forgotten", [&](bool ok, JsonText json) {
      ++answers;
      EXPECT_FALSE(ok);
      EXPECT_NE(json.view().find("tv_forgotten"), std::string::npos);
    });
    // The copy shares the pending answer: leaving the scope destroys two Resolvers but fires one
    // rejection, when the last goes.
    Resolver copy = r;
  }
  EXPECT_EQ(answers, 1) << "a call nobody answered is rejected once its last copy goes";

  answers = 0;
  Resolver twice("tv_twice", [&](bool, JsonText) { ++answers; });
  twice.resolve(JsonText{"1"});
  twice.reject("late");
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace tv
