#pragma once
// Command bodies of the file, user-data, clipboard and MIDI-cache commands, and the path rules they share.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace tv::commands {

inline constexpr std::string_view kUserDataFileName = "tovalune-user-data.json";
inline constexpr std::string_view kMidiCacheFolderName = "tovalune-cache";

// The local-data folder, or "app_local_data_dir failed: " + cause when it is not known.
Result<std::filesystem::path> local_data_folder(const AppHandle& app);

Result<std::filesystem::path> user_data_default_path(const AppHandle& app);

// A key's file name without extension: every character (not byte) other than an ASCII letter, a digit, "-", "."
// or "_" becomes one "_"; the empty key gives "midi_cache".
std::string midi_cache_file_stem(std::string_view key);
Result<std::filesystem::path> midi_cache_file_path(const AppHandle& app, std::string_view key);

// Creates the missing folders of `path` and replaces its content whole; when the write fails, the folders it made
// go again. Fails with "create_dir_all failed: " or "write failed: " + cause.
Status write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Status write_file(const std::filesystem::path& path, std::string_view text);

// Removes the temporary files that interrupted writes left in the data folders (the local-data folder, the MIDI
// cache and the style cache); answers how many went. Run at start.
std::size_t tidy_data_folders(const Folders& folders);

// A path as the page sees it: text, each byte sequence without a Unicode form replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

Reply write_text_file(AppHandle& app, const Args& args);
Reply write_bytes_file(AppHandle& app, const Args& args);
Reply read_text_file(AppHandle& app, const Args& args);
Reply user_data_default_path_command(AppHandle& app, const Args& args);
Reply user_data_read_default(AppHandle& app, const Args& args);
Reply user_data_write_default(AppHandle& app, const Args& args);
Reply clipboard_read_text(AppHandle& app, const Args& args);
Reply greet(AppHandle& app, const Args& args);

Reply midi_cache_put_b64(AppHandle& app, const Args& args);
Reply midi_cache_path(AppHandle& app, const Args& args);
Reply midi_cache_read_b64(AppHandle& app, const Args& args);

}  // namespace tv::commands
