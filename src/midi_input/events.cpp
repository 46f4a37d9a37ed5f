/*
 * Turns raw note bytes into note messages and sends note and status events to the page as JSON,
 * each under a general event name and then a specific one. emit_input_event also stores the event,
 * so last_event can answer with it.
 */
#include "midi_input/events.hpp"

namespace tv::midi_input {

std::optional<NoteMessage> classify_message(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  // Missing data bytes read as 0, so a lone 0x90 byte gives a note off for note 0.
  auto at = [&](std::size_t i) -> std::uint8_t { return i < bytes.size() ? bytes[i] : 0; };
  std::uint8_t kind = bytes[0] & 0xF0;
  if (kind == 0x80) return NoteMessage{"note_off", at(1), at(2)};
  // A note on with velocity 0 is reported as a note off.
  if (kind == 0x90) return NoteMessage{at(2) == 0 ? "note_off" : "note_on", at(1), at(2)};
  return std::nullopt;
}

void EventSink::emit_input_event(AppHandle& app, const MidiInputEvent& event) {
  (void)last_.with([&](std::optional<MidiInputEvent>& stored) { stored = event; });
  std::string payload = input_event_json(event);
  if (event.event_type == "note_off") {
    app.emit("tv-midi-input", payload);
    app.emit("midi-note-off", std::move(payload));
  } else if (event.event_type == "note_on") {
    app.emit("tv-midi-input", payload);
    app.emit("midi-note-on", std::move(payload));
  } else {
    app.emit("tv-midi-input", std::move(payload));
  }
}

void EventSink::emit_status(AppHandle& app, const MidiStatusPayload& status) {
  std::string payload = status_payload_json(status);
  // connected wins over error, and a status with neither counts as disconnected.
  std::string_view pair = status.connected ? "midi-input-connected"
                          : status.error   ? "midi-input-error"
                                           : "midi-input-disconnected";
  app.emit("tv-midi-status", payload);
  app.emit(pair, std::move(payload));
}

Result<std::optional<MidiInputEvent>> EventSink::last_event() {
  return last_.with([](std::optional<MidiInputEvent>& stored) { return stored; });
}

}  // namespace tv::midi_input
