// Files the page writes where its save dialog said and reads where its open dialog said, and the user-data document.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <system_error>

#include "commands/file_commands.hpp"
#include "common/file_io.hpp"
#include "common/log.hpp"
#include "common/size_limits.hpp"
#include "common/text.hpp"

namespace tv::commands {
namespace {

// The whole file as UTF-8 text; a byte-order mark stays at the front.
Result<std::string> read_text(const std::filesystem::path& path, std::uint64_t limit) {
  auto content = file_io::read_all(path, limit);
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

// tovalune-user-data.json.bad-<unix seconds>, with a counter only when that name is taken.
std::filesystem::path aside_name(const std::filesystem::path& file) {
  auto base = file;
  base += ".bad-" + std::to_string(std::time(nullptr));
  auto candidate = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
    candidate = base;
    candidate += "." + std::to_string(n);
  }
  return candidate;
}

// The page starts afresh when its document cannot be read and writes a new one soon after: a document that is there
// and cannot be read (too large, not UTF-8, not open to us, a failing disk) is renamed aside first, so that nothing
// of it is lost. A missing document, and what is no regular file (which no write replaces), stay as they are.
void set_unreadable_aside(const std::filesystem::path& path, const std::string& reason) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const auto aside = aside_name(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    log::warn(log::kShellTarget, "user data unreadable ({}) and could not be set aside: {}", reason, ec.message());
    return;
  }
  log::warn(log::kShellTarget, "user data unreadable ({}); kept as {}", reason, path_text(aside));
}

}  // namespace

std::string path_text(const std::filesystem::path& path) { return text::lossy_utf8(path.native()); }

Status write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::vector<std::filesystem::path> created;
  if (auto made = file_io::create_folders(path.parent_path(), &created); !made) {
    return fail("create_dir_all failed: " + made.error());
  }
  if (auto written = file_io::write_replacing(path, bytes); !written) {
    file_io::remove_created_folders(created);
    return fail("write failed: " + written.error());
  }
  return ok_status();
}

Status write_file(const std::filesystem::path& path, std::string_view text) {
  return write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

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
  auto path = args.path("filePath");
  if (!path) return fail(path.error());
  auto content = args.text("content");
  if (!content) return fail(content.error());
  if (auto status = write_file(*path, *content); !status) return fail(status.error());
  return json_string(*path);
}

Reply write_bytes_file(AppHandle&, const Args& args) {
  auto path = args.path("filePath");
  if (!path) return fail(path.error());
  auto bytes = args.bytes("bytes");
  if (!bytes) return fail(bytes.error());
  if (auto status = write_file(*path, std::span<const std::uint8_t>(*bytes)); !status) return fail(status.error());
  return json_string(*path);
}

Reply read_text_file(AppHandle&, const Args& args) {
  auto path = args.path("filePath");
  if (!path) return fail(path.error());
  return text_reply(read_text(*path, limits::kPickedTextBytes));
}

Reply user_data_default_path_command(AppHandle& app, const Args&) {
  auto path = user_data_default_path(app);
  if (!path) return fail(path.error());
  return json_string(path_text(*path));
}

Reply user_data_read_default(AppHandle& app, const Args&) {
  auto path = user_data_default_path(app);
  if (!path) return fail(path.error());
  auto text = read_text(*path, limits::kUserDataBytes);
  if (!text) set_unreadable_aside(*path, text.error());
  return text_reply(text);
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
