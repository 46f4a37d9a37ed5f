#pragma once
// What the loopback HTTP listener answers: files of the asset scope to the page's own origin, and nothing else.
// Pure decisions over a parsed request head, so the refusals are checked without a socket.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/answer_shelf.hpp"
#include "common/folders.hpp"

namespace tv::assets {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RequestHead {
  std::string method;
  std::string target;
  HeaderList headers;  // names in lower case, values trimmed
  // The value of the one header of that (lower-case) name; nothing when absent or given more than once.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Parses an HTTP/1.1 request head, the blank line included. Nothing when it is malformed.
std::optional<RequestHead> parse_request_head(std::string_view text);

// Who may ask: requests must name this host (a rebound DNS name does not pass), come from this origin and carry the
// token as the first segment of the path.
struct HttpScope {
  std::string host;    // "127.0.0.1:PORT"
  std::string origin;  // the page's origin, e.g. "tovalune://localhost"
  std::string token;   // a random value of this run
  Folders folders;     // the asset scope's roots
};

struct HttpAnswer {
  int status = 200;
  HeaderList headers;          // besides Content-Length
  std::filesystem::path file;  // the body is this file's bytes [first, first + length) when not empty
  std::uint64_t first = 0;     // of the file part, or of `body`'s
  std::uint64_t length = 0;    // of the file part, of `body`'s part, or of `text`
  std::string text;            // a short body (errors)
  AnswerShelf::Body body;      // a body held in memory (a shelved answer), when not null: bytes [first, first + length)
  bool send_body = true;       // false for HEAD, OPTIONS and 416
};

// A shelved answer to the page's origin, whole or as byte ranges: GET "/answer/TOKEN/<id>" (answer_http_target), and
// its CORS preflight. The answer that sends the body's last byte takes it off the shelf.
HttpAnswer answer_shelved_request(const RequestHead& request, const HttpScope& scope, AnswerShelf& shelf);

// Whether `target` names a shelved answer rather than a file.
bool is_answer_target(std::string_view target);

// The path part of the URL under which the answer shelved as `id` is served.
std::string answer_http_target(std::string_view token, std::uint64_t id);

// A short plain-text answer (errors).
HttpAnswer text_answer(int status, std::string_view why);

HttpAnswer answer_asset_request(const RequestHead& request, const HttpScope& scope);

// The status line and headers of `answer`, Content-Length included, ending in the blank line.
std::string render_answer_head(const HttpAnswer& answer, bool keep_alive);

// The path part of the URL under which `file` (an absolute path) is served: "/TOKEN" + the path, percent-encoded.
std::string asset_http_target(std::string_view token, const std::filesystem::path& file);

}  // namespace tv::assets
