/*
 * Parses and answers the loopback HTTP requests the page makes for asset files and for shelved
 * long answers. A request head becomes a method, a target and lowercased headers; every answer
 * first requires the exact host and the page's origin, then the secret token as the first path
 * segment, before any file or shelf lookup. Answers are HttpAnswer values (status, headers,
 * length, a byte range, a file or a body) that render_answer_head turns into the status line and
 * headers. asset_http_target builds the file targets that requested_path takes apart again.
 */
#include "assets/asset_http.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "context/asset_scope.hpp"
#include "context/embedded_assets.hpp"

namespace tv::assets {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAllowedMethods = "GET, HEAD, OPTIONS";
constexpr std::string_view kAnswerPrefix = "/answer/";

// Only spaces and tabs are trimmed: the optional whitespace around a header value.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool is_token_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Compares without stopping at the first difference, so the time taken tells nothing about the token.
bool same_secret(std::string_view a, std::string_view b) {
  // Only a length mismatch returns early, and the length is all it tells.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The decoded absolute file path after "/TOKEN", or nothing when the token is wrong or the target is not a plain
// path (a query, a fragment, a NUL).
std::optional<std::string> requested_path(std::string_view target, std::string_view token) {
  // The length check keeps target[token.size() + 1] in range. With token "abc",
  // "/abc/home/u/a.sf2" yields "/home/u/a.sf2": the slash after the token stays as the start of
  // the absolute path.
  if (target.size() < token.size() + 2 || target[0] != '/') return std::nullopt;
  if (!same_secret(target.substr(1, token.size()), token) || target[token.size() + 1] != '/') return std::nullopt;
  std::string_view rest = target.substr(token.size() + 1);
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  // Decoding comes after the query and fragment check, so an encoded "?" or "#" stays part of the
  // file name, while an encoded NUL is refused.
  std::string decoded = percent_decode(rest);
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  return decoded;
}

std::string content_type_of(const fs::path& file) {
  // Up to 16 leading bytes go with the name to content_type_for; a file that cannot be opened is
  // typed by its name alone.
  std::array<std::uint8_t, 16> head{};
  std::size_t n = 0;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    n = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
  }
  return std::string(content_type_for(file.filename().string(), std::span<const std::uint8_t>(head.data(), n)));
}

}  // namespace

std::optional<std::string_view> RequestHead::header(std::string_view name) const {
  // A header sent twice counts as absent, so a repeated Host or Origin never matches; names are
  // stored lowercase, so callers pass lowercase names.
  std::optional<std::string_view> found;
  for (const auto& [key, value] : headers) {
    if (key != name) continue;
    if (found) return std::nullopt;
    found = value;
  }
  return found;
}

std::optional<RequestHead> parse_request_head(std::string_view text) {
  // Only the CRLF of the closing blank line is removed, so every remaining line, the request line
  // included, still ends in CRLF and each find below succeeds.
  if (!text.ends_with("\r\n\r\n")) return std::nullopt;
  text.remove_suffix(2);
  RequestHead head;
  auto line_end = text.find("\r\n");
  std::string_view line = text.substr(0, line_end);
  auto sp1 = line.find(' ');
  // The method runs to the first space, the version follows the last, the target lies between:
  // "GET / HTTP/1.1" gives "GET", "/" and "HTTP/1.1". Equal positions mean one space only and are
  // refused.
  auto sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return std::nullopt;
  head.method = std::string(line.substr(0, sp1));
  head.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  std::string_view version = line.substr(sp2 + 1);
  if (head.method.empty() || !std::all_of(head.method.begin(), head.method.end(), is_token_char)) return std::nullopt;
  if (head.target.empty() || head.target.find(' ') != std::string::npos) return std::nullopt;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return std::nullopt;
  for (std::size_t at = line_end + 2; at < text.size();) {
    auto end = text.find("\r\n", at);
    line = text.substr(at, end - at);
    at = end + 2;
    auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    if (!std::all_of(name.begin(), name.end(), is_token_char)) return std::nullopt;
    std::string_view value = trim(line.substr(colon + 1));
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return std::nullopt;
    head.headers.emplace_back(lower(name), std::string(value));
  }
  return head;
}

namespace {
// The refusal of a request that does not name this host or does not come from the page's origin.
std::optional<HttpAnswer> refused_caller(const RequestHead& request, const HttpScope& scope) {
  // Each header must appear exactly once and match exactly; a missing or repeated one is refused
  // like a wrong one.
  if (request.header("host") != std::optional<std::string_view>(scope.host)) return text_answer(403, "wrong host");
  if (request.header("origin") != std::optional<std::string_view>(scope.origin)) {
    return text_answer(403, "wrong origin");
  }
  return std::nullopt;
}

// The answer to a CORS preflight of the page's origin for a resource read with `methods`.
HttpAnswer preflight_answer(const HttpScope& scope, const char* methods) {
  HttpAnswer answer;
  answer.status = 204;
  answer.send_body = false;
  // Range is the one request header the page may send across origins, and the browser may keep
  // this answer for 600 seconds.
  answer.headers = {{"Access-Control-Allow-Origin", scope.origin},
                    {"Vary", "Origin"},
                    {"Access-Control-Allow-Methods", methods},
                    {"Access-Control-Allow-Headers", "Range"},
                    {"Access-Control-Max-Age", "600"}};
  return answer;
}

// The head of a body of `size` bytes for the page's origin, and the part of it the request's Range asks for: the
// whole body (200), one range of it (206 with its Content-Range) or nothing when it lies past the end (416).
HttpAnswer body_answer(const RequestHead& request, const HttpScope& scope, std::string content_type,
                       std::uint64_t size) {
  HttpAnswer answer;
  answer.headers = {{"Access-Control-Allow-Origin", scope.origin},
                    {"Vary", "Origin"},
                    {"Content-Type", std::move(content_type)},
                    {"Accept-Ranges", "bytes"},
                    {"Cache-Control", "no-store"},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges"}};
  answer.length = size;
  const ByteRange range = parse_byte_range(request.header("range").value_or(""), size);
  if (range.kind == ByteRange::Kind::Unsatisfiable) {
    answer.status = 416;
    answer.length = 0;
    answer.send_body = false;
    answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
  } else if (range.kind == ByteRange::Kind::Part) {
    answer.status = 206;
    answer.first = range.first;
    answer.length = range.last - range.first + 1;
    answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                     std::to_string(range.last) + "/" + std::to_string(size));
  }
  return answer;
}
}  // namespace

HttpAnswer answer_asset_request(const RequestHead& request, const HttpScope& scope) {
  // Checks run in order: caller, method, then token and path, so a preflight with a wrong token
  // gets 404 rather than the CORS answer.
  if (auto refused = refused_caller(request, scope)) return *refused;
  const bool head_only = request.method == "HEAD";
  if (request.method != "GET" && !head_only && request.method != "OPTIONS") {
    HttpAnswer answer = text_answer(405, "method not allowed");
    answer.headers.emplace_back("Allow", kAllowedMethods);
    return answer;
  }
  auto path = requested_path(request.target, scope.token);
  if (!path) return text_answer(404, "not found");
  if (request.method == "OPTIONS") return preflight_answer(scope, kAllowedMethods);
  auto file = resolve_asset_protocol_path(*path, scope.folders);
  std::error_code ec;
  // A path outside the asset scope, a missing file, or one whose size cannot be read all get the
  // same 404.
  const std::uint64_t size = file ? fs::file_size(*file, ec) : 0;
  if (!file || ec) return text_answer(404, "not found");

  HttpAnswer answer = body_answer(request, scope, content_type_of(*file), size);
  // The file is named only for answers with a body; HEAD keeps the same headers and Content-Length
  // but sends no body.
  if (answer.send_body) answer.file = *file;
  answer.send_body = answer.send_body && !head_only;
  return answer;
}

bool is_answer_target(std::string_view target) { return target.starts_with(kAnswerPrefix); }

std::string answer_http_target(std::string_view token, std::uint64_t id) {
  return std::string(kAnswerPrefix) + std::string(token) + "/" + std::to_string(id);
}

HttpAnswer answer_shelved_request(const RequestHead& request, const HttpScope& scope, AnswerShelf& shelf) {
  if (auto refused = refused_caller(request, scope)) return *refused;
  if (request.method != "GET" && request.method != "OPTIONS") {
    HttpAnswer answer = text_answer(405, "method not allowed");
    answer.headers.emplace_back("Allow", "GET, OPTIONS");
    return answer;
  }
  // std::min keeps substr in range for targets shorter than the prefix; such targets are not named
  // and end in 404 below.
  std::string_view rest =
      std::string_view(request.target).substr(std::min(request.target.size(), kAnswerPrefix.size()));
  const std::string_view token = scope.token;
  std::uint64_t id = 0;
  // "/answer/abc/42" with token "abc" names id 42; the size test needs at least one character
  // after the token's slash, and from_chars must use every one, so "42x" or "-1" is not found.
  const bool named = is_answer_target(request.target) && rest.size() > token.size() + 1 &&
                     same_secret(rest.substr(0, token.size()), token) && rest[token.size()] == '/';
  if (named) {
    rest.remove_prefix(token.size() + 1);
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (error != std::errc() || end != rest.data() + rest.size()) return text_answer(404, "not found");
  }
  AnswerShelf::Body body = named ? shelf.find(id) : nullptr;
  if (!body) return text_answer(404, "not found");
  if (request.method == "OPTIONS") return preflight_answer(scope, "GET, OPTIONS");
  HttpAnswer answer = body_answer(request, scope, "text/plain; charset=utf-8", body->size());
  // An unsatisfiable range leaves the body on the shelf.
  if (!answer.send_body) return answer;
  // The answer that holds the last byte ends the page's read: the shelf lets the body go (this answer keeps it while
  // it is sent). Ranges asked again after it, or out of order past it, find nothing.
  if (answer.first + answer.length == body->size()) shelf.drop(id);
  answer.body = std::move(body);
  return answer;
}

HttpAnswer text_answer(int status, std::string_view why) {
  HttpAnswer answer;
  answer.status = status;
  // The newline is part of the body and its length: "not found" goes out as 10 bytes.
  answer.text = std::string(why) + "\n";
  answer.length = answer.text.size();
  answer.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}};
  return answer;
}

std::string render_answer_head(const HttpAnswer& answer, bool keep_alive) {
  static constexpr std::pair<int, const char*> kReasons[] = {{200, "OK"},
                                                             {204, "No Content"},
                                                             {206, "Partial Content"},
                                                             {400, "Bad Request"},
                                                             {403, "Forbidden"},
                                                             {404, "Not Found"},
                                                             {405, "Method Not Allowed"},
                                                             {416, "Range Not Satisfiable"},
                                                             {500, "Internal Server Error"}};
  // A status missing from the table gets the reason phrase "Error".
  const char* reason = "Error";
  for (const auto& [code, text] : kReasons) {
    if (code == answer.status) reason = text;
  }
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  // A 204 carries no Content-Length; every other status states answer.length even when no body
  // follows, as with HEAD (the full size) or 416 (zero).
  if (answer.status != 204) out += "Content-Length: " + std::to_string(answer.length) + "\r\n";
  out += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return out;
}

std::string asset_http_target(std::string_view token, const fs::path& file) {
  // Unreserved characters and "/" pass through, and every other byte becomes %XX in uppercase hex:
  // a space gives "%20", since 0x20 >> 4 is 2 and 0x20 & 15 is 0.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "/" + std::string(token);
  for (unsigned char c : file.string()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

}  // namespace tv::assets
