// Files the page writes where its save dialog said and reads where its open dialog said, and the user-data document.
#include <cstdint>

#include "commands/file_commands.hpp"
#include "common/file_io.hpp"
#include "common/text.hpp"

namespace tv::commands {
namespace {

// Creates the missing parent folders of `path`, then replaces its content whole.
template <class Content>
Status write_file(const std::filesystem::path& path, const Content& content) {
  if (auto made = file_io::create_folders(path.parent_path()); !made) {
    return fail("create_dir_all failed: " + made.error());
  }
  if (auto written = file_io::write_replacing(path, content); !written) {
    return fail("write failed: " + written.error());
  }
  return ok_status();
}

// The whole file as UTF-8 text; a byte-order mark stays at the front.
Result<std::string> read_text(const std::filesystem::path& path) {
  auto content = file_io::read_all(path);
  if (!content) return fail("read failed: " + content.error());
  if (auto bad = text::first_invalid_utf8(*content)) {
    return fail("read failed: stream did not contain valid UTF-8 (byte offset " + std::to_string(*bad) + ")");
  }
  return std::move(content).value();
}

Reply text_reply(const Result<std::string>& text) {
  if (!text) return fail(text.error());
  return json_string(*text);
}

}  // namespace

std::string path_text(const std::filesystem::path& path) { return text::lossy_utf8(path.native()); }

Result<std::filesystem::path> local_data_folder(const AppHandle& app) {
  const auto& folder = app.folders().local_data;
  if (folder.empty()) return fail("app_local_data_dir failed: unknown path");
  return folder;
}

Result<std::filesystem::path> user_data_default_path(const AppHandle& app) {
  auto folder = local_data_folder(app);
  if (!folder) return fail(folder.error());
  return *folder / kUserDataFileName;
}

Reply write_text_file(AppHandle&, const Args& args) {
  auto path = args.text("filePath");
  if (!path) return fail(path.error());
  auto content = args.text("content");
  if (!content) return fail(content.error());
  if (auto status = write_file(*path, *content); !status) return fail(status.error());
  return json_string(*path);
}

Reply write_bytes_file(AppHandle&, const Args& args) {
  auto path = args.text("filePath");
  if (!path) return fail(path.error());
  auto bytes = args.bytes("bytes");
  if (!bytes) return fail(bytes.error());
  if (auto status = write_file(*path, std::span<const std::uint8_t>(*bytes)); !status) return fail(status.error());
  return json_string(*path);
}

Reply read_text_file(AppHandle&, const Args& args) {
  auto path = args.text("filePath");
  if (!path) return fail(path.error());
  return text_reply(read_text(*path));
}

Reply user_data_default_path_command(AppHandle& app, const Args&) {
  auto path = user_data_default_path(app);
  if (!path) return fail(path.error());
  return json_string(path_text(*path));
}

Reply user_data_read_default(AppHandle& app, const Args&) {
  auto path = user_data_default_path(app);
  if (!path) return fail(path.error());
  return text_reply(read_text(*path));
}

Reply user_data_write_default(AppHandle& app, const Args& args) {
  auto content = args.text("content");
  if (!content) return fail(content.error());
  auto path = user_data_default_path(app);
  if (!path) return fail(path.error());
  if (auto status = write_file(*path, *content); !status) return fail(status.error());
  return json_string(path_text(*path));
}

}  // namespace tv::commands
