/*
 * Holds the bodies of the clipboard-read and greeting commands, and the table that binds each
 * command name the page sends to a run mode and a body. The other bodies the table names are
 * declared in file_commands.hpp.
 */
#include "commands/file_commands.hpp"

#include "bridge/command_table.hpp"

namespace tv {
namespace commands {

Reply clipboard_read_text(AppHandle& app, const Args&) {
  auto text = app.clipboard_text();
  // A failed read becomes a failed reply: the cause follows a fixed prefix, so the page never gets
  // an empty string in its place.
  if (!text) return fail("clipboard read failed: " + text.error());
  return json_string(*text);
}

Reply greet(AppHandle&, const Args& args) {
  auto name = args.text("name");
  // A missing name argument fails with the error text that args.text gives, unchanged.
  if (!name) return fail(name.error());
  return json_string("Hello, " + *name + "! Welcome to Tovalune.");
}

}  // namespace commands

std::vector<CommandRow> file_command_rows() {
  using namespace commands;
  // Each row pairs a command name with a run mode and a body. Only greet and the clipboard read
  // run Inline; every other row runs Files.
  return {
      {"greet", RunMode::Inline, greet},
      {"tv_write_text_file", RunMode::Files, write_text_file},
      {"tv_write_bytes_file", RunMode::Files, write_bytes_file},
      {"tv_read_text_file", RunMode::Files, read_text_file},
      {"tv_user_data_default_path", RunMode::Files, user_data_default_path_command},
      {"tv_user_data_read_default", RunMode::Files, user_data_read_default},
      {"tv_user_data_write_default", RunMode::Files, user_data_write_default},
      {"tv_clipboard_read_text", RunMode::Inline, clipboard_read_text},
      {"tv_midi_cache_put_b64", RunMode::Files, midi_cache_put_b64},
      {"tv_midi_cache_path", RunMode::Files, midi_cache_path},
      {"tv_midi_cache_read_b64", RunMode::Files, midi_cache_read_b64},
  };
}

}  // namespace tv
