// Refreshes, connects, incoming notes and commands from several threads at once: every call answers, nothing
// deadlocks, every note keeps its own number and the runtime ends consistent with the open ports.
#include <set>
#include <thread>

#include "midi_input/instrument_commands.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::MidiFixture;
using testing_support::native;

class Concurrency : public MidiFixture {};

TEST_F(Concurrency, EverythingAtOnce) {
  constexpr int kRounds = 150;
  list_legacy({"Sax Port"});
  list_native({native("seq:1", "Sax")});
  auto rows = instrument_command_rows([this]() -> MidiInput& { return input; });
  auto call = [&](std::string_view name, nlohmann::json args = nlohmann::json::object()) {
    for (const auto& row : rows) {
      if (row.name == name) return row.body(app, Args(name, args));
    }
    return Reply(fail("no command"));
  };
  ASSERT_TRUE(input.init(app).ok());
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {  // devices come and go
    for (int i = 0; i < kRounds; ++i) {
      if (i % 3 == 0)
        list_native({});
      else
        list_native({native("seq:1", "Sax")});
      input.poll_once(app);
      fake->fire(WatchEvent::Updated);
    }
  });
  threads.emplace_back([&] {  // the page connects and disconnects
    for (int i = 0; i < kRounds; ++i) {
      (void)call(i % 2 ? "connect_midi_input" : "tv_midi_connect_input",
                 i % 2 ? nlohmann::json{{"deviceId", "seq:1"}} : nlohmann::json{{"inputName", "Sax Port"}});
      ++answered;
      if (i % 5 == 0) {
        (void)call("disconnect_midi_input");
        ++answered;
      }
    }
  });
  threads.emplace_back([&] {  // the instrument plays
    for (int i = 0; i < kRounds * 4; ++i) fake->inject({static_cast<std::uint8_t>(i % 2 ? 0x90 : 0x80), 60, 90});
  });
  threads.emplace_back([&] {  // the page polls and lists
    for (int i = 0; i < kRounds; ++i) {
      for (auto name : {"tv_midi_last_event", "get_connected_midi_input", "list_midi_input_devices"}) {
        EXPECT_TRUE(call(name).ok());
        ++answered;
      }
      EXPECT_TRUE(call("set_midi_device_latency_profile", {{"deviceId", "seq:1"}, {"offsetMs", i}}).ok());
      ++answered;
    }
  });
  for (auto& t : threads) t.join();

  EXPECT_EQ(answered.load(), kRounds + (kRounds + 4) / 5 + kRounds * 4);
  std::set<std::uint64_t> seqs;
  std::size_t notes = 0;
  for (const auto& e : app.events()) {
    if (e.event != "tv-midi-input") continue;
    ++notes;
    seqs.insert(e.json()["seq"].get<std::uint64_t>());
  }
  EXPECT_EQ(seqs.size(), notes);
  auto status = input.connection_status(app);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(fake->open_ports(), status->connected ? 1 : 0);
}

}  // namespace
}  // namespace tv::midi_input
