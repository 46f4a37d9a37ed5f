#pragma once
// Note and status events to the page: the sequence counter, the last-event store and the two emitters.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "bridge/app_handle.hpp"
#include "midi_input/guarded.hpp"
#include "midi_input/records.hpp"

namespace tv::midi_input {

inline constexpr std::string_view kLastEventPoisoned = "MIDI last event lock poisoned";

// What one short message means to the instrument input: a note on or off, or nothing.
struct NoteMessage {
  std::string_view event_type;  // "note_on" or "note_off"
  std::uint8_t note = 0;
  std::uint8_t velocity = 0;
};
std::optional<NoteMessage> classify_message(std::span<const std::uint8_t> bytes);

class EventSink {
 public:
  EventSink() : last_(std::string(kLastEventPoisoned)) {}

  // The next note event number: 1 for the first event of this sink, never reset.
  std::uint64_t next_seq() { return seq_.fetch_add(1, std::memory_order_relaxed) + 1; }

  // Stores the event as the last one (unless that lock is poisoned), then emits `tv-midi-input` and the note pair.
  void emit_input_event(AppHandle& app, const MidiInputEvent& event);
  // Emits `tv-midi-status` and then its pair: connected, disconnected or error.
  static void emit_status(AppHandle& app, const MidiStatusPayload& status);

  Result<std::optional<MidiInputEvent>> last_event();
  Guarded<std::optional<MidiInputEvent>>& last_event_store() { return last_; }

 private:
  std::atomic<std::uint64_t> seq_{0};
  Guarded<std::optional<MidiInputEvent>> last_;
};

}  // namespace tv::midi_input
