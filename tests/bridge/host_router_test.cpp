/*
 * Exercises HostRouter, which takes a page's JSON messages, checks framework commands against a
 * permission table, and runs app commands or built-in plugins for paths, stores, opening, events,
 * logging and app info. It delivers each answer either as a script through the page hook or
 * through a sink given with the message. The fixture registers one inline greet command and keeps
 * every script the page hook receives and every URI passed to the launch hook. Its helpers call
 * and wait, expect success or failure, and unwrap the JSON or the error text.
 */
#include "bridge/host_router.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>

#include "common/log.hpp"
#include "fixture.hpp"

namespace tv {
namespace {

using nlohmann::json;

// A router over one inline command, with the page's scripts and the launched URIs kept for inspection.
class HostRouterTest : public ::testing::Test {
 protected:
  std::filesystem::path root = test::temp_folder("router");
  HeadlessApp app{test::temp_folders(root)};
  // The permission table every router here is checked against; the framework-command and opener
  // tests show what it allows.
  AclAuthority authority = AclAuthority::built_in();
  // Guards scripts, which the page hook appends to under this lock.
  std::mutex mutex;
  std::vector<std::string> scripts;
  std::vector<std::string> launched;
  // dialogs is null, which is why dialog commands answer that they are unavailable without a
  // window. launch only records the URI and reports success, so the opener test inspects launched.
  HostRouter router{{{"greet", RunMode::Inline,
                      [](AppHandle&, const Args& a) -> Reply {
                        auto name = a.text("name");
                        if (!name) return fail(name.error());
                        return json_string("Hello, " + *name);
                      }}},
                    app,
                    authority,
                    HostServices{.dialogs = nullptr,
                                 .launch = [this](const std::string& uri) -> Status {
                                   launched.push_back(uri);
                                   return ok_status();
                                 },
                                 .page =
                                     [this](std::string s) {
                                       std::lock_guard lock(mutex);
                                       scripts.push_back(std::move(s));
                                     }}};

  void TearDown() override { std::filesystem::remove_all(root); }

  // Returns the parsed answer, or JSON null after flagging the failure, so the caller still has a
  // value to compare.
  json ok(const std::string& command, json payload) {
    Answer a = router.call_and_wait(command, std::move(payload));
    EXPECT_TRUE(a.ok) << command << ": " << a.json;
    return a.ok ? json::parse(a.json) : json();
  }
  // Gives the error as plain text when the answer is a JSON string, otherwise the raw answer.
  std::string error(const std::string& command, json payload) {
    Answer a = router.call_and_wait(command, std::move(payload));
    EXPECT_FALSE(a.ok) << command;
    auto v = json::parse(a.json);
    return v.is_string() ? v.get<std::string>() : a.json;
  }
};

// A folder analysis gives way to the window's threads; the command runner, with no page to answer, must not give its
// only work away to every other process on the machine.
TEST_F(HostRouterTest, LongWorkRunsBelowTheWindowOnlyWhereAWindowWaits) {
  // Passing the thread id makes getpriority report this thread's niceness, not the process's.
  const auto niceness = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
  const int caller = niceness();
  struct Case {
    const char* host;
    PoolPriority long_work;
    int expected;
  };
  // The default long_work of HostServices is the window case: spawned bodies run
  // kBackgroundNiceness above the caller, capped at 19. A host set to PoolPriority::Normal keeps
  // the caller's niceness.
  const Case cases[] = {
      {"window", HostServices{}.long_work, std::min(caller + kBackgroundNiceness, 19)},
      {"command runner", PoolPriority::Normal, caller},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    std::atomic<int> seen{-100};
    HostServices services;
    services.long_work = c.long_work;
    // A fresh router for each case, built with services holding that case's priority.
    HostRouter host({{"tv_analyze_midi_folder", RunMode::Spawned,
                      [&seen, &niceness](AppHandle&, const Args&) -> Reply {
                        seen = niceness();
                        return JsonText{"null"};
                      }}},
                    app, authority, std::move(services));
    ASSERT_TRUE(host.call_and_wait("tv_analyze_midi_folder", json::object()).ok);
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(niceness(), caller) << "the calling thread's priority changed";
  }
}

// Each message names a success id and an error id, and the script calls back with the one matching
// the outcome. greet with a name resolves through 11. greet without one rejects through
// 4294967295, the largest 32-bit value, which is still used. The dialog command is refused by the
// table through 32. The -1 callback and the non-JSON text produce no script, so there are three in
// all.
TEST_F(HostRouterTest, PageMessagesAnswerThroughTheirOwnCallback) {
  router.on_page_message(R"({"cmd":"greet","callback":11,"error":12,"payload":{"name":"sax"}})", Caller{});
  router.on_page_message(R"({"cmd":"greet","callback":21,"error":4294967295,"payload":{}})", Caller{});
  router.on_page_message(R"({"cmd":"plugin:dialog|message","callback":31,"error":32,"payload":{}})", Caller{});
  router.on_page_message(R"({"cmd":"greet","callback":-1,"error":2,"payload":{}})", Caller{});  // no way back
  router.on_page_message("not json", Caller{});
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], R"(window.__HOST_INTERNALS__.runCallback(11,"Hello, sax"))");
  EXPECT_TRUE(scripts[1].starts_with("window.__HOST_INTERNALS__.runCallback(4294967295,\"invalid args `name`"))
      << scripts[1];
  EXPECT_EQ(scripts[2],
            R"(window.__HOST_INTERNALS__.runCallback(32,"Command plugin:dialog|message not allowed by ACL"))");
}

// The window's way: each answer goes once to the sink of the message it answers, with the id of its own callback;
// nothing is evaluated in the page for it. The page reads "<id>,<value>" back.
TEST_F(HostRouterTest, AnswersGoToTheSinkOfTheirOwnMessage) {
  // Each sink carries its message's label, so an answer routed to the wrong message would show in
  // the recorded text.
  std::vector<std::string> answered;
  auto sink_for = [&](std::string message) {
    return [&answered, message](std::uint32_t id, JsonText json) {
      // answer_text gives "<id>,<value>". The id holds no comma, so the comma inside "a,b" stays
      // part of the JSON value after the first one.
      answered.push_back(message + " " + answer_text(id, json.view()));
    };
  };
  router.on_page_message(R"({"cmd":"greet","callback":11,"error":12,"payload":{"name":"a,b"}})", Caller{},
                         sink_for("first"));
  router.on_page_message(R"({"cmd":"greet","callback":21,"error":22,"payload":{}})", Caller{}, sink_for("second"));
  router.on_page_message(R"({"cmd":"nothing_here","callback":31,"error":32,"payload":{}})", Caller{},
                         sink_for("third"));
  // When a sink is given, the page hook receives nothing, not even for errors.
  EXPECT_TRUE(scripts.empty());
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0], R"(first 11,"Hello, a,b")");
  EXPECT_TRUE(answered[1].starts_with("second 22,\"invalid args `name`")) << answered[1];
  // An unknown command rejects through its error id, 32, with the not-found text.
  EXPECT_EQ(answered[2], R"(third 32,"command nothing_here not found")");
}

// JSON.stringify writes half a surrogate pair as an escape that the JSON reader refuses: the call must still get
// its one answer.
TEST_F(HostRouterTest, ATextWithALoneSurrogateIsAnsweredWithAnError) {
  struct Case {
    const char* name;
    const char* message;
    const char* script;
  };
  const Case cases[] = {
      {"lone high half", R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"a\ud800b"}})",
       "window.__HOST_INTERNALS__.runCallback(2,\"invalid args for command `greet`: a text holds a lone UTF-16 "
       "surrogate, which is not Unicode\")"},
      {"lone low half in a key", R"({"cmd":"greet","callback":3,"error":4,"payload":{"\udc00":1,"name":"x"}})",
       "window.__HOST_INTERNALS__.runCallback(4,\"invalid args for command `greet`: a text holds a lone UTF-16 "
       "surrogate, which is not Unicode\")"},
      {"halves in the wrong order", R"({"cmd":"greet","callback":5,"error":6,"payload":{"name":"\udfb7\ud83c"}})",
       "window.__HOST_INTERNALS__.runCallback(6,\"invalid args for command `greet`: a text holds a lone UTF-16 "
       "surrogate, which is not Unicode\")"},
      {"a whole pair and escaped backslashes",
       R"({"cmd":"greet","callback":7,"error":8,"payload":{"name":"\\ud800\ud83c\udfb7"}})",
       "window.__HOST_INTERNALS__.runCallback(7,\"Hello, \\\\ud800\xF0\x9F\x8E\xB7\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that every message must produce exactly one script.
    scripts.clear();
    router.on_page_message(c.message, Caller{});
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], c.script);
  }
}

// Refusals come in layers. Commands missing from the table are refused by ACL. Allowed commands
// this host lacks say they are not available. Dialog commands need a window. An allowed command
// answers normally.
TEST_F(HostRouterTest, FrameworkCommandsPassThePermissionTableFirst) {
  EXPECT_EQ(error("plugin:window|close", json::object()), "Command plugin:window|close not allowed by ACL");
  EXPECT_EQ(error("plugin:opener|open_path", {{"path", "/"}}), "Command plugin:opener|open_path not allowed by ACL");
  EXPECT_EQ(error("plugin:window|title", json::object()), "command plugin:window|title is not available in this host");
  EXPECT_EQ(error("plugin:dialog|save", {{"options", json::object()}}), "dialogs are unavailable without a window");
  EXPECT_EQ(ok("plugin:app|identifier", json::object()), "com.tovalune.app");
  // The same listen that the events test uses locally is refused for a caller that is not local
  // and comes from a remote URL.
  Answer refused =
      wait_for_answer([&](Invocation& c) { router.route(c, Caller{.local = false, .url = "https://example.com/"}); },
                      "plugin:event|listen", {{"event", "x"}, {"handler", 1}}, std::chrono::seconds(5));
  EXPECT_FALSE(refused.ok);
}

TEST_F(HostRouterTest, OpenerOpensOnlyWithinItsScope) {
  // Web and mailto URLs reach the launch hook; the file URL is refused before it, so launched
  // holds only the first two.
  ok("plugin:opener|open_url", {{"url", "https://example.com/help"}});
  ok("plugin:opener|open_url", {{"url", "mailto:someone@example.com"}});
  EXPECT_EQ(error("plugin:opener|open_url", {{"url", "file:///etc/passwd"}}),
            "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(launched, (std::vector<std::string>{"https://example.com/help", "mailto:someone@example.com"}));
}

TEST_F(HostRouterTest, EventsReachMatchingListenersUntilUnlistened) {
  // listen returns an event id, and two listeners on one event get different ids. An event name
  // with a space is refused, and the message mentions alphanumeric.
  auto any = ok("plugin:event|listen", {{"event", "tv-midi-input"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  auto other = ok("plugin:event|listen",
                  {{"event", "tv-midi-input"}, {"target", {{"kind", "AnyLabel"}, {"label", "other"}}}, {"handler", 8}});
  EXPECT_NE(any, other);
  EXPECT_NE(error("plugin:event|listen", {{"event", "bad name"}, {"handler", 9}}).find("alphanumeric"),
            std::string::npos);
  // Emitting on the app does not reach the page; only the router's own hub writes scripts, so this
  // line adds none.
  app.emit("tv-midi-input", R"({"seq":1})");  // the headless app keeps it; the router's hub is the page's
  router.events().emit("tv-midi-input", R"({"seq":1})");
  // The expected script below lists both handlers here too, so the script carries every listener
  // of the event and not only those matching the AnyLabel target.
  ok("plugin:event|emit_to",
     {{"target", {{"kind", "AnyLabel"}, {"label", "other"}}}, {"event", "tv-midi-input"}, {"payload", {{"seq", 2}}}});
  ok("plugin:event|unlisten", {{"event", "tv-midi-input"}, {"eventId", any}});
  router.events().emit("tv-midi-input", "3");
  // The three scripts come from the hub emit, the emit_to, and the emit after unlisten, whose list
  // holds only handler 8. Each passes the payload as raw JSON and pairs each handler id with its
  // event id.
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], "window.__HOST_INTERNALS__.emitEvent(\"tv-midi-input\",{\"seq\":1},[[7," + any.dump() +
                            "],[8," + other.dump() + "]])");
  EXPECT_EQ(scripts[1], "window.__HOST_INTERNALS__.emitEvent(\"tv-midi-input\",{\"seq\":2},[[7," + any.dump() +
                            "],[8," + other.dump() + "]])");
  EXPECT_EQ(scripts[2], "window.__HOST_INTERNALS__.emitEvent(\"tv-midi-input\",3,[[8," + other.dump() + "]])");
  // After page_reloaded the listener table is empty, so the next emit writes no script.
  router.page_reloaded();
  router.events().emit("tv-midi-input", "4");
  EXPECT_EQ(scripts.size(), 3u) << "a reloaded page has no listeners";
}

TEST_F(HostRouterTest, PathCommands) {
  const auto& folders = app.folders();
  struct Case {
    const char* command;
    json payload;
    json expected;
  };
  // Base directories are given as numbers: 11 resolves a path under the resource folder, 15 is the
  // local-data folder, and 17 is its logs subfolder. basename strips a given extension and a
  // trailing slash. extname keeps the case and drops the dot. join and normalize fold . and ..
  // segments. resolve restarts at each absolute path, so /x y /z w gives /z/w.
  const Case cases[] = {
      {"plugin:path|resolve_directory",
       {{"directory", 11}, {"path", "assets/soundfonts/FluidR3_GM.sf2"}},
       (folders.resource / "assets/soundfonts/FluidR3_GM.sf2").string()},
      {"plugin:path|resolve_directory", {{"directory", 15}}, folders.local_data.string()},
      {"plugin:path|resolve_directory", {{"directory", 17}}, (folders.local_data / "logs").string()},
      {"plugin:path|basename", {{"path", "/a/b/song.mid"}, {"ext", ".mid"}}, "song"},
      {"plugin:path|basename", {{"path", "/a/b/"}}, "b"},
      {"plugin:path|dirname", {{"path", "/a/b/song.mid"}}, "/a/b"},
      {"plugin:path|extname", {{"path", "/a/b/song.MID"}}, "MID"},
      {"plugin:path|normalize", {{"path", "/a/./b/../c"}}, "/a/c"},
      {"plugin:path|join", {{"paths", {"/a", "b/", "../c", "d.txt"}}}, "/a/c/d.txt"},
      {"plugin:path|resolve", {{"paths", {"/x", "y", "/z", "w"}}}, "/z/w"},
      {"plugin:path|is_absolute", {{"path", "rel/a"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + std::string(" ") + c.payload.dump());
    EXPECT_EQ(ok(c.command, c.payload), c.expected);
  }
  // 24 is not a known base directory, and a path with no extension is an error rather than empty
  // text.
  EXPECT_NE(error("plugin:path|resolve_directory", {{"directory", 24}}).find("unknown base directory"),
            std::string::npos);
  EXPECT_NE(error("plugin:path|extname", {{"path", "/a/b"}}).find("extension"), std::string::npos);
}

TEST_F(HostRouterTest, StoreKeepsItsFileAndAnnouncesChanges) {
  // load answers a resource id and fills in the defaults. get answers [value, found], with [null,
  // false] for a missing key. delete answers true. Each change is written to the file under
  // app_data at once, so after theme is deleted the file holds only volume.
  auto rid = ok("plugin:store|load", {{"path", "settings.json"}, {"options", {{"defaults", {{"theme", "dark"}}}}}});
  ok("plugin:store|set", {{"rid", rid}, {"key", "volume"}, {"value", 0.5}});
  EXPECT_EQ(ok("plugin:store|get", {{"rid", rid}, {"key", "volume"}}), json::array({0.5, true}));
  EXPECT_EQ(ok("plugin:store|get", {{"rid", rid}, {"key", "none"}}), json::array({nullptr, false}));
  EXPECT_EQ(ok("plugin:store|keys", {{"rid", rid}}), json::array({"theme", "volume"}));
  EXPECT_EQ(ok("plugin:store|delete", {{"rid", rid}, {"key", "theme"}}), true);
  EXPECT_EQ(ok("plugin:store|length", {{"rid", rid}}), 1);

  std::ifstream file(app.folders().app_data / "settings.json");
  EXPECT_EQ(json::parse(file), (json{{"volume", 0.5}})) << "saved after every change";

  // get_store for a path already loaded answers a different id that sees the saved volume. reset
  // brings back the load's defaults, leaving only theme's value. After close the id reads as not
  // open. get_store for a path never loaded answers null.
  auto again = ok("plugin:store|get_store", {{"path", "settings.json"}});
  EXPECT_NE(again, rid);
  EXPECT_EQ(ok("plugin:store|entries", {{"rid", again}}), json::array({json::array({"volume", 0.5})}));
  ok("plugin:store|reset", {{"rid", again}});
  EXPECT_EQ(ok("plugin:store|values", {{"rid", again}}), json::array({"dark"}));
  ok("plugin:resources|close", {{"rid", again}});
  EXPECT_NE(error("plugin:store|keys", {{"rid", again}}).find("not open"), std::string::npos);
  EXPECT_EQ(ok("plugin:store|get_store", {{"path", "missing.json"}}), nullptr);

  auto events = app.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].event, "store://change");
  EXPECT_EQ(
      json::parse(events[0].payload_json),
      (json{{"path", "settings.json"}, {"resourceId", rid}, {"key", "volume"}, {"value", 0.5}, {"exists", true}}));
  EXPECT_EQ(json::parse(events[1].payload_json)["exists"], false);
}

TEST_F(HostRouterTest, StoreRefusesPathsOutsideItsFolderAndKeepsBrokenFiles) {
  // Paths that climb out, an absolute path, an empty path and one that descends then climbs out
  // are all refused.
  for (const char* path : {"../escape.json", "/etc/passwd", "", "a/../../b.json"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(router.call_and_wait("plugin:store|load", {{"path", path}}).ok);
  }
  std::filesystem::create_directories(app.folders().app_data);
  { std::ofstream(app.folders().app_data / "broken.json") << "{not json"; }
  EXPECT_NE(error("plugin:store|load", {{"path", "broken.json"}}).find("not a JSON object"), std::string::npos);
  std::ifstream kept(app.folders().app_data / "broken.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{not json");
}

TEST_F(HostRouterTest, LogRecordsTheFiveLevels) {
  struct Seen {
    std::vector<std::pair<log::Level, std::string>> records;
  } seen;
  // The hook gets level, target and message; the router logs under a target of "webview:" followed
  // by the location. Max level is raised to Trace so the lowest level reaches the hook.
  log::set_hook(
      [](log::Level level, std::string_view target, std::string_view message, void* user) {
        static_cast<Seen*>(user)->records.emplace_back(level, std::string(target) + " " + std::string(message));
      },
      &seen);
  log::set_max_level(log::Level::Trace);
  // Levels 1 to 5 map in order from Trace to Error; level 6 is refused below.
  for (int level = 1; level <= 5; ++level)
    ok("plugin:log|log", {{"level", level}, {"message", "m"}, {"location", "x"}});
  EXPECT_FALSE(router.call_and_wait("plugin:log|log", {{"level", 6}, {"message", "m"}}).ok);
  // Restores the hook and level before the ASSERT below, which could end the test early and leave
  // them set.
  log::set_hook(nullptr, nullptr);
  log::set_max_level(log::Level::Info);
  ASSERT_EQ(seen.records.size(), 5u);
  EXPECT_EQ(seen.records[0].first, log::Level::Trace);
  EXPECT_EQ(seen.records[4].first, log::Level::Error);
  EXPECT_EQ(seen.records[2].second, "webview:x m");
}

}  // namespace
}  // namespace tv
