/*
 * Builds the ten instrument command rows. Each row binds a command name, a run mode and a body
 * that reads its arguments, calls the MidiInput the supplied function returns and writes the
 * result as JSON. A failed argument read or operation becomes the reply's error text unchanged.
 * midi_input_command_rows binds the rows to the process-wide input.
 */
#include "bridge/command_table.hpp"
#include "midi_input/instrument_commands.hpp"

namespace tv {
namespace midi_input {
namespace {

using Input = std::function<MidiInput&()>;

// Passes a failure's text through as the reply error; on success the writer turns the value into
// JSON text.
template <class T, class F>
Reply answer(Result<T> result, F&& write) {
  if (!result) return fail(result.error());
  return JsonText{write(*result)};
}

CommandBody list_devices(Input input, bool names_only) {
  // The input function is called on every run, not when the row is built.
  return [input, names_only](AppHandle& app, const Args&) {
    return answer(input().list_devices(app), [&](const std::vector<MidiDevice>& devices) {
      // The names-only form serves tv_midi_list_inputs; the full list serves
      // list_midi_input_devices.
      return names_only ? device_names_json(devices) : device_list_json(devices);
    });
  };
}

CommandBody connect_by_id(Input input) {
  return [input](AppHandle& app, const Args& args) -> Reply {
    auto id = args.text("deviceId");
    if (!id) return fail(id.error());
    return answer(input().connect_device(app, *id), connect_reply_json);
  };
}

CommandBody connect_by_name(Input input) {
  return [input](AppHandle& app, const Args& args) -> Reply {
    auto name = args.text("inputName");
    if (!name) return fail(name.error());
    return answer(input().connect_by_name(app, *name), connect_reply_json);
  };
}

CommandBody disconnect(Input input) {
  return [input](AppHandle& app, const Args&) { return answer(input().disconnect(app), connect_reply_json); };
}

CommandBody connection_status(Input input) {
  return [input](AppHandle& app, const Args&) {
    return answer(input().connection_status(app), connection_status_reply_json);
  };
}

CommandBody latency_profile(Input input) {
  // Each argument is read in turn, and the first missing or malformed one fails the command before
  // the input is touched; transportOverride may be absent.
  return [input](AppHandle&, const Args& args) -> Reply {
    auto id = args.text("deviceId");
    if (!id) return fail(id.error());
    auto offset = args.i32("offsetMs");
    if (!offset) return fail(offset.error());
    auto override_text = args.optional_text("transportOverride");
    if (!override_text) return fail(override_text.error());
    return answer(input().set_latency_profile(*id, *offset, *override_text), latency_profile_reply_json);
  };
}

CommandBody last_event(Input input) {
  return [input](AppHandle&, const Args&) { return answer(input().last_event(), last_event_reply_json); };
}

}  // namespace

std::vector<CommandRow> instrument_command_rows(Input input) {
  // A refresh runs beside the others anyway (the polling thread, the watcher); the list commands take theirs on a
  // worker of their own, so that a status read asked at the same time answers at once. Connects, disconnects and
  // status reads keep one queue: a status asked after a connect reports that connect.
  constexpr auto kBlocking = RunMode::Blocking;
  constexpr auto kListing = RunMode::Listing;
  // Several names share one body, so both disconnect commands and both status commands run the
  // same code.
  return {
      {"list_midi_input_devices", kListing, list_devices(input, false)},
      {"connect_midi_input", kBlocking, connect_by_id(input)},
      {"disconnect_midi_input", kBlocking, disconnect(input)},
      {"get_connected_midi_input", kBlocking, connection_status(input)},
      {"set_midi_device_latency_profile", kBlocking, latency_profile(input)},
      {"tv_midi_list_inputs", kListing, list_devices(input, true)},
      {"tv_midi_connect_input", kBlocking, connect_by_name(input)},
      {"tv_midi_disconnect_input", kBlocking, disconnect(input)},
      {"tv_midi_connection_status", kBlocking, connection_status(input)},
      {"tv_midi_last_event", kBlocking, last_event(input)},
  };
}

}  // namespace midi_input

std::vector<CommandRow> midi_input_command_rows() {
  return midi_input::instrument_command_rows(
      []() -> midi_input::MidiInput& { return midi_input::process_midi_input(); });
}

}  // namespace tv
