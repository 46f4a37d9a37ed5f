/*
 * Tests the path from raw MIDI bytes to app events. classify_message turns one message into a note
 * event, ShortMessageAssembler cuts a byte stream into whole messages, and EventSink numbers
 * events, sends them to the app and keeps the last one.
 */
#include <gtest/gtest.h>

#include "midi_input/events.hpp"
#include "midi_input/platform/short_messages.hpp"
#include "support.hpp"

namespace tv::midi_input {
namespace {

using testing_support::RecordingApp;
using Bytes = std::vector<std::uint8_t>;

// Only note-on and note-off statuses yield an event, whatever the channel in the low nibble. A
// note-on with velocity zero is reported as note_off, and missing data bytes read as zero, so a
// lone 0x90 is a note_off for note 0.
TEST(ClassifyMessage, NotesOnlyWithMissingBytesAsZero) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<std::string> type;
    int note;
    int velocity;
  } cases[] = {
      {"note_on", {0x90, 0x3C, 0x64}, "note_on", 60, 100},
      {"note_on_velocity_zero_is_off", {0x93, 0x3C, 0x00}, "note_off", 60, 0},
      {"note_off_keeps_release_velocity", {0x83, 0x3C, 0x40}, "note_off", 60, 64},
      {"status_alone", {0x90}, "note_off", 0, 0},
      {"channel_ignored", {0x9F, 0x7F, 0x01}, "note_on", 127, 1},
      {"controller", {0xB0, 0x07, 0x64}, std::nullopt, 0, 0},
      {"clock", {0xF8}, std::nullopt, 0, 0},
      {"running_status_data", {0x3C, 0x40}, std::nullopt, 0, 0},
      {"empty", {}, std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = classify_message(c.bytes);
    ASSERT_EQ(m.has_value(), c.type.has_value());
    if (!m) continue;
    EXPECT_EQ(m->event_type, *c.type);
    EXPECT_EQ(m->note, c.note);
    EXPECT_EQ(m->velocity, c.velocity);
  }
}

// The assembler keeps state between feed calls. A running status repeats the last channel status
// for each new data group, and program change takes one data byte. A realtime byte such as 0xF8
// comes out at once without breaking the message around it, and system exclusive data up to 0xF7
// is dropped. Data with no status, data after a system common byte such as 0xF6, and a partial
// message cut off by a new status are discarded.
TEST(ShortMessageAssembler, ExpandsRunningStatusAndSkipsSystemExclusive) {
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<Bytes> messages;
  } cases[] = {
      {"running_status",
       {{0x90, 0x3C, 0x40, 0x3E, 0x41, 0x40, 0x00}},
       {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x41}, {0x90, 0x40, 0x00}}},
      {"split_across_reads", {{0x90}, {0x3C}, {0x40, 0x3E}, {0x00}}, {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x00}}},
      {"realtime_inside_a_message", {{0x90, 0x3C, 0xF8, 0x40}}, {{0xF8}, {0x90, 0x3C, 0x40}}},
      {"sysex_skipped", {{0xF0, 0x43, 0x10, 0x3C, 0xF7, 0x80, 0x3C, 0x00}}, {{0x80, 0x3C, 0x00}}},
      {"program_change_one_byte", {{0xC0, 0x05, 0x06}}, {{0xC0, 0x05}, {0xC0, 0x06}}},
      {"data_before_any_status", {{0x3C, 0x40, 0x90, 0x3C, 0x40}}, {{0x90, 0x3C, 0x40}}},
      {"system_common_cancels_running_status", {{0x90, 0x3C, 0x40, 0xF6, 0x3C, 0x40}}, {{0x90, 0x3C, 0x40}, {0xF6}}},
      {"new_status_abandons_a_partial_message", {{0x90, 0x3C, 0x80, 0x3C, 0x00}}, {{0x80, 0x3C, 0x00}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh assembler per row keeps running status from carrying over between cases.
    ShortMessageAssembler assembler;
    std::vector<Bytes> out;
    for (const auto& chunk : c.chunks) {
      // Each emitted message is stored as its own vector so the rows compare by value.
      assembler.feed(chunk, [&](std::span<const std::uint8_t> m) { out.emplace_back(m.begin(), m.end()); });
    }
    EXPECT_EQ(out, c.messages);
  }
}

MidiInputEvent event_of(std::string type, std::uint64_t seq) {
  MidiInputEvent e;
  e.seq = seq;
  e.event_type = std::move(type);
  return e;
}

// Note events are sent under "tv-midi-input" and then under a matching midi-note name with the
// same payload. Other types get only the first name, but any type becomes the stored last event.
TEST(EventSink, NoteEventsGoOutTwiceAndAreStoredAsTheLast) {
  EventSink sink;
  RecordingApp app;
  // last_event returns a result wrapper, and dereferencing it gives the stored optional, which is
  // empty before any emit.
  EXPECT_EQ(*sink.last_event(), std::nullopt);
  // Sequence numbers start at 1 and rise by one per call.
  EXPECT_EQ(sink.next_seq(), 1u);
  EXPECT_EQ(sink.next_seq(), 2u);
  sink.emit_input_event(app, event_of("note_on", 1));
  sink.emit_input_event(app, event_of("note_off", 2));
  sink.emit_input_event(app, event_of("other", 3));
  EXPECT_EQ(app.names(), (std::vector<std::string>{"tv-midi-input", "midi-note-on", "tv-midi-input", "midi-note-off",
                                                   "tv-midi-input"}));
  EXPECT_EQ(app.events()[0].payload, app.events()[1].payload);
  EXPECT_EQ((*sink.last_event())->seq, 3u);
}

// emit_status sends "tv-midi-status" first. The second name is connected when connected is true,
// even with an error set; otherwise it is error when an error is set, else disconnected.
TEST(EventSink, StatusPairFollowsConnectedThenError) {
  struct Case {
    MidiStatusPayload status;
    const char* pair;
  } cases[] = {
      {{"Connected", true, "a", "b", MidiTransport::Usb, std::nullopt}, "midi-input-connected"},
      {{"Connected", true, "a", "b", MidiTransport::Usb, "odd"}, "midi-input-connected"},
      {{"No device", false, std::nullopt, std::nullopt, MidiTransport::Unknown, std::nullopt},
       "midi-input-disconnected"},
      {{"Error", false, "a", std::nullopt, MidiTransport::Unknown, "boom"}, "midi-input-error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    RecordingApp app;
    EventSink::emit_status(app, c.status);
    EXPECT_EQ(app.names(), (std::vector<std::string>{"tv-midi-status", c.pair}));
    EXPECT_EQ(app.events()[1].payload, status_payload_json(c.status));
  }
}

// A throw inside the store's with() leaves its lock poisoned. Later emits still reach the app, two
// names per note_on for four in all, but last_event reports an error instead of a value.
TEST(EventSink, PoisonedLastEventLockStillEmitsButStoresNothing) {
  EventSink sink;
  RecordingApp app;
  sink.emit_input_event(app, event_of("note_on", 1));
  (void)sink.last_event_store().with([](std::optional<MidiInputEvent>&) -> int { throw std::runtime_error("x"); });
  sink.emit_input_event(app, event_of("note_on", 2));
  auto last = sink.last_event();
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error(), "MIDI last event lock poisoned");
  EXPECT_EQ(app.names().size(), 4u);
}

}  // namespace
}  // namespace tv::midi_input
