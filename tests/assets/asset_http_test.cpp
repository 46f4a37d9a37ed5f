/*
 * Tests the loopback HTTP service for assets: parsing request heads, answers for files in the
 * resource scope, answers for shelved in-memory texts, and the running listener over real sockets.
 * Each answer function is checked as plain input and output. A RequestHead and an HttpScope
 * holding host, origin, token and folders go in. An HttpAnswer comes out, with a status, headers,
 * and either a file span or a shared body. The listener test then drives the same rules end to
 * end, including pipelined requests on one connection and removal of a shelved answer after its
 * last byte.
 */
#include "assets/asset_http.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../commands/temp_app.hpp"
#include "assets/loopback_listener.hpp"

namespace {

namespace fs = std::filesystem;
using tv::assets::HttpAnswer;
using tv::assets::HttpScope;
using tv::assets::RequestHead;
using tv::testing::put_file;

// The page origin that every accepted request must carry in its Origin header, matched exactly,
// port included.
constexpr const char* kOrigin = "tovalune://localhost";
// A fixed 32-character token; the targets built below are "/" plus this token plus an absolute
// path, or "/answer/" plus the token, a slash and a number.
constexpr const char* kToken = "00112233445566778899aabbccddeeff";

TEST(ParseRequestHead, ReadsTheRequestLineAndHeadersOrRefusesAMalformedHead) {
  // Header names match without regard to case, and values lose their surrounding white space:
  // "RANGE:  bytes=0-3 " is read back under "range" as "bytes=0-3". The target stays
  // percent-encoded.
  auto head = tv::assets::parse_request_head("GET /a%20b HTTP/1.1\r\nHost: 127.0.0.1:9\r\nRANGE:  bytes=0-3 \r\n\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->target, "/a%20b");
  EXPECT_EQ(head->header("range"), "bytes=0-3");
  EXPECT_FALSE(head->header("origin"));
  auto twice = tv::assets::parse_request_head("GET / HTTP/1.1\r\nOrigin: a\r\nOrigin: b\r\n\r\n");
  ASSERT_TRUE(twice);
  EXPECT_FALSE(twice->header("origin")) << "a header given twice counts as absent";

  // Each of these heads is refused as a whole rather than parsed in part; a lone line feed inside
  // a value is refused rather than taken as a line end.
  const std::pair<const char*, std::string> malformed[] = {
      {"no blank line", "GET / HTTP/1.1\r\nHost: x\r\n"},
      {"no version", "GET /\r\n\r\n"},
      {"another protocol", "GET / SIP/2.0\r\n\r\n"},
      {"space in the target", "GET /a b HTTP/1.1\r\n\r\n"},
      {"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n"},
      {"space in a header name", "GET / HTTP/1.1\r\nOri gin: x\r\n\r\n"},
      {"bare line feed inside a value", "GET / HTTP/1.1\r\nOrigin: a\nb\r\n\r\n"},
      {"control character in the method", "G\x01T / HTTP/1.1\r\n\r\n"},
  };
  for (const auto& [name, text] : malformed) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(tv::assets::parse_request_head(text));
  }
}

// A resource folder with a SoundFont, and beside it files and folders that must never be served.
class AssetHttp : public ::testing::Test {
 protected:
  // Puts a ten-byte SoundFont inside the resource folder, and a file and a folder outside it that
  // symlinks inside the resource folder point to, so the refusal cases can check that following a
  // link out of the scope is not served.
  void SetUp() override {
    const fs::path res = app.folders().resource;
    put_file(res / "assets/soundfonts/sf.sf2", "0123456789");
    put_file(app.root() / "secret.txt", "secret");
    put_file(app.root() / "outside/inner.txt", "inner");
    fs::create_symlink(app.root() / "secret.txt", res / "assets/link.txt");
    fs::create_symlink(app.root() / "outside", res / "assets/outside");
    // The Host header of a request must match this host exactly; origin and token are the same
    // ones the test targets use.
    scope = {.host = "127.0.0.1:4711", .origin = kOrigin, .token = kToken, .folders = app.folders()};
  }

  // Builds the tokenised target for an absolute file path.
  std::string target(const fs::path& file) const { return tv::assets::asset_http_target(kToken, file); }
  // Starts from the Host and Origin that a valid page request carries. Each extra header replaces
  // the one of the same name, and an empty value only removes it, which is how the cases drop
  // Origin or Host. Names compare case-sensitively here, so extra names must be lower case to
  // replace the defaults.
  RequestHead request(std::string method, std::string path, tv::assets::HeaderList extra = {}) const {
    RequestHead head{.method = std::move(method), .target = std::move(path), .headers = {}};
    head.headers = {{"host", scope.host}, {"origin", kOrigin}};
    for (auto& [name, value] : extra) {
      std::erase_if(head.headers, [&](const auto& h) { return h.first == name; });
      if (!value.empty()) head.headers.emplace_back(name, value);
    }
    return head;
  }
  // Returns the value of the first header with exactly this name, or an empty string when there is
  // none, so an absent header and an empty one look the same to the checks.
  static std::string header(const HttpAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
      if (key == name) return value;
    }
    return "";
  }

  tv::testing::TempApp app;
  HttpScope scope;
};

TEST_F(AssetHttp, ServesScopeFilesWholeInRangesAndToPreflightsOfThePageOrigin) {
  // The answer names the file by its canonical path, so the expected path is made canonical too.
  const fs::path sf = fs::canonical(app.folders().resource / "assets/soundfonts/sf.sf2");
  // The whole file gives 200, the canonical path, all ten bytes, and the page origin allowed for
  // cross-origin reads.
  auto whole = tv::assets::answer_asset_request(request("GET", target(sf)), scope);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.file, sf);
  EXPECT_EQ(whole.length, 10u);
  EXPECT_TRUE(whole.send_body);
  EXPECT_EQ(header(whole, "Access-Control-Allow-Origin"), kOrigin);

  // A range of bytes 2 to 5 inclusive gives first 2 and length 5 - 2 + 1 = 4.
  auto part = tv::assets::answer_asset_request(request("GET", target(sf), {{"range", "bytes=2-5"}}), scope);
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.first, 2u);
  EXPECT_EQ(part.length, 4u);
  EXPECT_EQ(header(part, "Content-Range"), "bytes 2-5/10");

  auto beyond = tv::assets::answer_asset_request(request("GET", target(sf), {{"range", "bytes=10-"}}), scope);
  EXPECT_EQ(beyond.status, 416);
  EXPECT_FALSE(beyond.send_body);
  EXPECT_EQ(header(beyond, "Content-Range"), "bytes */10");

  // HEAD reports the full length as GET does, but sends no body.
  auto head = tv::assets::answer_asset_request(request("HEAD", target(sf)), scope);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.length, 10u);
  EXPECT_FALSE(head.send_body);

  // The preflight answers 204 and allows the Range header; its rendered head carries no
  // Content-Length.
  auto preflight = tv::assets::answer_asset_request(request("OPTIONS", target(sf)), scope);
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), kOrigin);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), "Range");
  EXPECT_EQ(tv::assets::render_answer_head(preflight, true).find("Content-Length"), std::string::npos);
}

TEST_F(AssetHttp, RefusesOtherOriginsHostsMethodsTokensAndPathsOutsideTheScope) {
  const fs::path res = fs::canonical(app.folders().resource);
  const std::string sf = target(res / "assets/soundfonts/sf.sf2");
  std::string wrong_token = sf;
  // Overwrites one token character: index 1, just after the leading slash, is the token's first
  // character, '0' here, which becomes 'f'.
  wrong_token[kToken[0] == '0' ? 1 : 2] = 'f';
  struct Case {
    const char* name;
    RequestHead request;
    int status;
  };
  // Each case changes one thing in a request that would otherwise pass. A wrong or missing Origin
  // or Host gives 403. A method other than GET, HEAD or OPTIONS gives 405, and methods match
  // case-sensitively. A target that does not lead, under the right token, to a file inside the
  // resource folder gives 404, even through a symlink that sits inside it.
  const Case cases[] = {
      {"no origin", request("GET", sf, {{"origin", ""}}), 403},
      {"another web origin", request("GET", sf, {{"origin", "http://example.com"}}), 403},
      {"an opaque origin", request("GET", sf, {{"origin", "null"}}), 403},
      {"the origin with another port", request("GET", sf, {{"origin", "tovalune://localhost:1"}}), 403},
      {"a rebound host name", request("GET", sf, {{"host", "attacker.example:4711"}}), 403},
      {"no host", request("GET", sf, {{"host", ""}}), 403},
      {"a preflight of another origin", request("OPTIONS", sf, {{"origin", "http://example.com"}}), 403},
      {"POST", request("POST", sf), 405},
      {"PUT", request("PUT", sf), 405},
      {"DELETE", request("DELETE", sf), 405},
      {"TRACE", request("TRACE", sf), 405},
      {"CONNECT", request("CONNECT", sf), 405},
      {"lower-case get", request("get", sf), 405},
      {"one wrong token character", request("GET", wrong_token), 404},
      {"no token", request("GET", target(res / "assets/soundfonts/sf.sf2").substr(sizeof kToken - 1)), 404},
      {"the token alone", request("GET", std::string("/") + kToken), 404},
      {"a token prefix", request("GET", std::string("/") + std::string(kToken).substr(0, 8) + sf.substr(33)), 404},
      {"a preflight without the token", request("OPTIONS", "/x"), 404},
      {"dot-dot escape", request("GET", target(res / "assets/../../secret.txt")), 404},
      {"encoded dot-dot", request("GET", std::string("/") + kToken + res.string() + "/%2e%2e/secret.txt"), 404},
      {"a link to a file outside", request("GET", target(res / "assets/link.txt")), 404},
      {"a file below a link to a folder outside", request("GET", target(res / "assets/outside/inner.txt")), 404},
      {"a file outside named directly", request("GET", target(app.root() / "secret.txt")), 404},
      {"a folder", request("GET", target(res / "assets")), 404},
      {"an encoded NUL", request("GET", sf + "%00.txt"), 404},
      {"a query", request("GET", sf + "?x=1"), 404},
      {"a relative path", request("GET", std::string("/") + kToken + "/assets/soundfonts/sf.sf2"), 404},
  };
  // A refusal never names a file and never sends Access-Control-Allow-Origin; a 405 also lists the
  // allowed methods.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = tv::assets::answer_asset_request(c.request, scope);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_TRUE(answer.file.empty());
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "");
    if (c.status == 405) {
      EXPECT_EQ(header(answer, "Allow"), "GET, HEAD, OPTIONS");
    }
  }
}

// A shelved answer goes to the page's origin only, whole or in ranges, until its last byte has gone; every other
// request about it is refused and leaves it on the shelf.
TEST_F(AssetHttp, ServesAShelvedAnswerUntilItsLastByteAndOnlyToThePage) {
  tv::assets::AnswerShelf shelf;
  // The answer target is "/answer/" plus the token plus "/7".
  const std::string seven = tv::assets::answer_http_target(kToken, 7);
  std::string wrong_token = seven;
  // Flips the token's first character, which sits right after the eight characters of "/answer/".
  wrong_token[8] = kToken[0] == '0' ? '1' : '0';
  struct Case {
    const char* name;
    RequestHead request;
    int status;
  };
  const Case refused[] = {
      {"another origin", request("GET", seven, {{"origin", "http://example.com"}}), 403},
      {"no origin", request("GET", seven, {{"origin", ""}}), 403},
      {"a rebound host name", request("GET", seven, {{"host", "attacker.example:4711"}}), 403},
      {"HEAD", request("HEAD", seven), 405},
      {"POST", request("POST", seven), 405},
      {"one wrong token character", request("GET", wrong_token), 404},
      {"another answer", request("GET", tv::assets::answer_http_target(kToken, 8)), 404},
      {"no number", request("GET", "/answer/" + std::string(kToken) + "/"), 404},
      {"more after the number", request("GET", seven + "/x"), 404},
      {"a query", request("GET", seven + "?x"), 404},
      {"no token", request("GET", "/answer/7"), 404},
  };
  const std::string text = "5,{\"a\":\"\u266a\"}";  // 13 bytes, the note at 8-10
  // The answer is shelved before the refusals run, so each refusal can check that it stays on the
  // shelf; HEAD is refused here with 405, though file targets accept it.
  shelf.put(7, std::make_shared<const std::string>(text));
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto answer = tv::assets::answer_shelved_request(c.request, scope, shelf);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_FALSE(answer.body);
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "");
    EXPECT_TRUE(shelf.find(7));
  }
  // is_answer_target tells a shelved-answer target from a file target.
  EXPECT_TRUE(tv::assets::is_answer_target(seven));
  EXPECT_FALSE(
      tv::assets::is_answer_target(target(fs::canonical(app.folders().resource / "assets/soundfonts/sf.sf2"))));

  // A preflight is answered without taking the answer off the shelf, as the reads below still find
  // it.
  auto preflight = tv::assets::answer_shelved_request(request("OPTIONS", seven), scope, shelf);
  EXPECT_EQ(preflight.status, 204);
  EXPECT_FALSE(preflight.send_body);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), kOrigin);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), "Range");

  // The page's reads in turn: each range answers its bytes (the first ends inside the note's three bytes);
  // the one that holds the last byte lets the answer go, and any later read finds nothing.
  struct Read {
    const char* range;
    int status;
    std::string bytes;
    const char* content_range;
    bool left_on_shelf;
  };
  // Traced against 13 bytes: 40-49 starts past the end, so 416. The two reads of 0-8 show that a
  // range is served again when repeated. 9-10 gives the rest of the note. 11-99 is clamped to
  // 11-12, which holds byte 12, the last, so the answer leaves the shelf. The final read then
  // finds nothing and gets 404.
  const Read reads[] = {
      {"bytes=40-49", 416, "", "bytes */13", true},
      {"bytes=0-8", 206, text.substr(0, 9), "bytes 0-8/13", true},
      {"bytes=0-8", 206, text.substr(0, 9), "bytes 0-8/13", true},
      {"bytes=9-10", 206, text.substr(9, 2), "bytes 9-10/13", true},
      {"bytes=11-99", 206, text.substr(11), "bytes 11-12/13", false},
      {"bytes=0-8", 404, "", "", false},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.range);
    auto answer = tv::assets::answer_shelved_request(request("GET", seven, {{"range", r.range}}), scope, shelf);
    EXPECT_EQ(answer.status, r.status);
    EXPECT_EQ(header(answer, "Content-Range"), r.content_range);
    // The body is the whole shared text; first and length pick the range out of it, so the check
    // slices it the same way.
    EXPECT_EQ(answer.body ? answer.body->substr(answer.first, answer.length) : "", r.bytes);
    EXPECT_EQ(static_cast<bool>(shelf.find(7)), r.left_on_shelf);
    if (r.status == 206) {
      EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), kOrigin);
      EXPECT_EQ(header(answer, "Content-Type"), "text/plain; charset=utf-8");
      EXPECT_NE(header(answer, "Access-Control-Expose-Headers").find("Content-Range"), std::string::npos);
    }
  }

  // Read whole at once, it goes as well.
  shelf.put(8, std::make_shared<const std::string>(text));
  const std::string eight = tv::assets::answer_http_target(kToken, 8);
  // A read without Range takes all 13 bytes at once, the last byte among them, so the answer
  // leaves the shelf at once.
  auto whole = tv::assets::answer_shelved_request(request("GET", eight), scope, shelf);
  EXPECT_EQ(whole.status, 200);
  ASSERT_TRUE(whole.body);
  EXPECT_EQ(whole.body->substr(whole.first, whole.length), text);
  EXPECT_FALSE(shelf.find(8));
  EXPECT_EQ(tv::assets::answer_shelved_request(request("GET", eight), scope, shelf).status, 404);
  // drop removes an answer that was never read, and a later request for it gets 404.
  shelf.put(9, std::make_shared<const std::string>("x"));
  shelf.drop(9);
  EXPECT_EQ(tv::assets::answer_shelved_request(request("GET", tv::assets::answer_http_target(kToken, 9)), scope, shelf)
                .status,
            404);
}

// One request over a fresh connection to the running listener; the whole answer, head and body.
std::string exchange(int port, const std::string& text) {
  // Opens a loopback TCP connection; EXPECT rather than ASSERT lets a failed connect or short send
  // still return whatever was read.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // MSG_NOSIGNAL makes a write to a closed peer an error return instead of SIGPIPE. The write half
  // is then shut, so the listener reads end of input after the last request.
  EXPECT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  ::shutdown(fd, SHUT_WR);
  std::string out;
  char chunk[4096];
  // Reads until the listener closes the connection or recv fails, so the result holds every answer
  // sent.
  for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

TEST_F(AssetHttp, TheListenerAnswersTheStoredBytesOnLoopbackOnlyToItsOwnUrls) {
  // Two listeners started on the same folders get distinct 32-character tokens.
  auto started = tv::assets::LoopbackListener::start(app.folders(), kOrigin);
  ASSERT_TRUE(started) << started.error();
  auto& listener = **started;
  auto other = tv::assets::LoopbackListener::start(app.folders(), kOrigin);
  ASSERT_TRUE(other);
  EXPECT_NE(listener.scope().token, (*other)->scope().token);
  EXPECT_EQ(listener.scope().token.size(), 32u) << "128 random bits";

  const fs::path sf = fs::canonical(app.folders().resource / "assets/soundfonts/sf.sf2");
  const std::string url = listener.url_for(sf);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(listener.port());
  ASSERT_EQ(url.substr(0, prefix.size()), prefix);
  const std::string path = url.substr(prefix.size());
  // A Host and Origin that pass the scope checks, shared by every request below.
  const std::string headers = "Host: 127.0.0.1:" + std::to_string(listener.port()) + "\r\nOrigin: " + kOrigin + "\r\n";

  // Two requests on one connection: a range, then the whole file, then the connection is closed by the client.
  std::string both = exchange(listener.port(), "GET " + path + " HTTP/1.1\r\n" + headers + "Range: bytes=3-4\r\n\r\n" +
                                                   "GET " + path + " HTTP/1.1\r\n" + headers + "\r\n");
  // The first "\r\n\r\n" ends the first answer's head; the two bytes after it are bytes 3 and 4 of
  // "0123456789".
  auto first_body = both.find("\r\n\r\n");
  ASSERT_NE(first_body, std::string::npos);
  // 29 characters cover the status line up to its carriage return.
  EXPECT_EQ(both.substr(0, 29), "HTTP/1.1 206 Partial Content\r");
  EXPECT_NE(both.find("Content-Range: bytes 3-4/10\r\n"), std::string::npos);
  EXPECT_EQ(both.substr(first_body + 4, 2), "34");
  auto second = both.find("HTTP/1.1 200 OK\r\n", first_body);
  ASSERT_NE(second, std::string::npos) << both;
  // The whole file is the last thing on the connection, right after the second head.
  EXPECT_TRUE(both.ends_with("\r\n\r\n0123456789")) << both;

  EXPECT_EQ(exchange(listener.port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                          std::to_string(listener.port()) + "\r\nOrigin: http://example.com\r\n\r\n")
                .substr(0, 12),
            "HTTP/1.1 403");
  // A head that cannot be parsed as HTTP gets 400.
  EXPECT_EQ(exchange(listener.port(), "\x16\x03\x01 not http\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
  // A head that runs to 20000 bytes without its blank line gets 400.
  EXPECT_EQ(exchange(listener.port(), "GET / HTTP/1.1\r\n" + std::string(20000, 'a')).substr(0, 12), "HTTP/1.1 400");

  // A shelved answer, from its URL: two ranges on one connection, each only its own bytes; then it is gone.
  listener.shelf().put(3, std::make_shared<const std::string>("3,\"shelved\""));
  // The 11 bytes are 3,"shelved". Bytes 0-4 are 3,"sh with Content-Length 5. The range 5-20 is
  // clamped to 5-10, elved", with length 6.
  const std::string answer_path = listener.answer_url(3).substr(prefix.size());
  const std::string get_answer = "GET " + answer_path + " HTTP/1.1\r\n" + headers;
  std::string shelved =
      exchange(listener.port(), get_answer + "Range: bytes=0-4\r\n\r\n" + get_answer + "Range: bytes=5-20\r\n\r\n");
  EXPECT_EQ(shelved.substr(0, 29), "HTTP/1.1 206 Partial Content\r");
  EXPECT_NE(shelved.find("Content-Range: bytes 0-4/11\r\nContent-Length: 5\r\n"), std::string::npos) << shelved;
  // The first body is followed at once by the next status line, so no byte beyond the range is
  // sent.
  EXPECT_NE(shelved.find("\r\n\r\n3,\"sh"
                         "HTTP/1.1 206"),
            std::string::npos)
      << shelved;
  // The second read holds the last byte; it is still sent with keep-alive, and the answer is off
  // the shelf afterwards.
  EXPECT_TRUE(shelved.ends_with("bytes 5-10/11\r\nContent-Length: 6\r\nConnection: keep-alive\r\n\r\nelved\""))
      << shelved;
  EXPECT_FALSE(listener.shelf().find(3));

  // The command hands the page the URL of a scope file; a headless run, which has no listener, answers null.
  EXPECT_EQ(app.run("tv_asset_http_url", {{"path", sf.string()}})->text, "null");
  app.listener = &listener;
  EXPECT_EQ(tv::testing::reply_text(app.run("tv_asset_http_url", {{"path", sf.string()}})), url);
  auto outside = app.run("tv_asset_http_url", {{"path", (app.root() / "secret.txt").string()}});
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error().substr(0, 15), "forbidden path:");
  // The listener is a local of this test and is destroyed before the fixture's app, so the pointer
  // is cleared first.
  app.listener = nullptr;
}

}  // namespace
