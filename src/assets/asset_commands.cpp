/*
 * Serves the page's resource commands. Each one takes its path argument, normalises it and
 * resolves it under the resource roots, then answers with the file as text, as a byte array, as
 * its resolved path, or as a list of SFZ files; the URL command instead checks an absolute path
 * against the asset scope and returns a loopback HTTP URL. asset_command_rows registers all five
 * in the command table, each to run in the Files mode.
 */
#include "assets/asset_commands.hpp"

#include <charconv>

#include "assets/asset_paths.hpp"
#include "assets/loopback_listener.hpp"
#include "bridge/command_table.hpp"
#include "common/file_io.hpp"
#include "common/size_limits.hpp"
#include "common/text.hpp"
#include "context/asset_scope.hpp"

namespace tv {
namespace assets {
namespace {

// The argument, normalised and found under one of the roots.
Result<std::filesystem::path> locate(const AppHandle& app, const Args& args, std::string_view key) {
  // Any failure, from a missing argument to a path the roots do not hold, comes back as the
  // command's failure.
  auto given = args.text(key);
  if (!given) return fail(given.error());
  auto rel = sanitize_asset_path(*given);
  if (!rel) return fail(rel.error());
  return resolve_resource(app.folders(), *rel);
}

}  // namespace

std::string byte_array_json(std::string_view bytes) {
  std::string out;
  // Each byte takes at most three digits and a comma, plus the two brackets.
  out.reserve(bytes.size() * 4 + 2);
  out += '[';
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    // The cast keeps bytes above 127 positive, so 0xFF gives 255 rather than -1; four chars hold
    // any three-digit value.
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned char>(bytes[i])).ptr;
    out.append(digits, end);
  }
  out += ']';
  return out;
}

Reply read_asset_text(AppHandle& app, const Args& args) {
  auto path = locate(app, args, "path");
  if (!path) return fail(path.error());
  // Text reads are capped at kResourceTextBytes, and a file that is not valid UTF-8 fails with the
  // offset of its first bad byte.
  auto content = file_io::read_all(*path, limits::kResourceTextBytes);
  if (!content) return fail("read_to_string failed: " + content.error());
  if (auto bad = text::first_invalid_utf8(*content)) {
    return fail("read_to_string failed: stream did not contain valid UTF-8 (byte offset " + std::to_string(*bad) + ")");
  }
  return json_string(*content);
}

Reply read_asset_bin(AppHandle& app, const Args& args) {
  auto path = locate(app, args, "path");
  if (!path) return fail(path.error());
  auto content = file_io::read_all(*path);
  if (!content) return fail("read failed: " + content.error());
  return JsonText{byte_array_json(*content)};
}

Reply resolve_asset_path(AppHandle& app, const Args& args) {
  auto path = locate(app, args, "path");
  if (!path) return fail(path.error());
  return json_string(text::lossy_utf8(path->native()));
}

Reply asset_http_url(AppHandle& app, const Args& args) {
  // This takes an absolute path checked against the asset scope, not the resource roots; with no
  // listener running the page gets null rather than a failure.
  auto given = args.path("path");
  if (!given) return fail(given.error());
  const LoopbackListener* listener = app.asset_listener();
  if (!listener) return JsonText{"null"};
  auto file = resolve_asset_protocol_path(*given, app.folders());
  if (!file) return fail("forbidden path: " + text::lossy_utf8(*given));
  return json_string(listener->url_for(*file));
}

Reply list_sfz(AppHandle& app, const Args& args) {
  auto folder = locate(app, args, "base");
  if (!folder) return fail(folder.error());
  auto listed = list_sfz_files(*folder);
  if (!listed) return fail(listed.error());
  return to_json_text(nlohmann::json(*listed));
}

}  // namespace assets

std::vector<CommandRow> asset_command_rows() {
  using namespace assets;
  return {
      {"tv_read_asset_text", RunMode::Files, read_asset_text},
      {"tv_read_asset_bin", RunMode::Files, read_asset_bin},
      {"tv_resolve_asset_path", RunMode::Files, resolve_asset_path},
      {"tv_list_sfz", RunMode::Files, list_sfz},
      {"tv_asset_http_url", RunMode::Files, asset_http_url},
  };
}

}  // namespace tv
