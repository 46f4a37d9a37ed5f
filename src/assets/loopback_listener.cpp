/*
 * Runs one thread that accepts connections on a loopback socket, and one detached thread for each
 * connection, which reads request heads, takes its answer from the asset and shelf decisions, and
 * writes it, sending file parts with sendfile. The acceptor and the serving threads share a
 * mutex-guarded set of open connection descriptors. The destructor signals an eventfd, joins the
 * acceptor, shuts down every open connection and waits on a condition variable until each serving
 * thread has removed its descriptor.
 */
#include "assets/loopback_listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/log.hpp"

namespace tv::assets {

namespace {

// Once the buffer passes this size without a blank line, the request is answered with 400 and the
// connection ends; a single recv can overshoot it by at most one 4096-byte chunk.
constexpr std::size_t kHeadLimit = 16 * 1024;
// A connection accepted beyond this count is closed without an answer.
constexpr std::size_t kMaxConnections = 16;
// Sets both the receive and the send timeout, so a peer that stays silent or stops reading ends
// its connection after 30 seconds.
constexpr int kIdleSeconds = 30;

// Sixteen random bytes become 32 lowercase hex characters. getrandom may return fewer bytes than
// asked, so the loop asks again, and it also retries after EINTR.
Result<std::string> random_token() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(std::string("no random bytes: ") + std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) token += {kHex[b >> 4], kHex[b & 15]};
  return token;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE; a result of zero
    // is treated as failure too.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool send_file_part(int sock, int file, std::uint64_t first, std::uint64_t length) {
  off_t offset = static_cast<off_t>(first);
  while (length > 0) {
    // sendfile advances `offset` by itself, and each call asks for at most 1 GiB.
    ssize_t n = ::sendfile(sock, file, &offset, std::min<std::uint64_t>(length, 1u << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    length -= static_cast<std::uint64_t>(n);
  }
  return true;
}

// Opens the file the answer names, without following a link, and only when the opened file is still that canonical
// path (a folder swapped for a link between the check and the open is caught here).
int open_checked(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st {};
  std::error_code ec;
  auto opened = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  // fstat and S_ISREG refuse folders and devices; the /proc link gives the path that was actually
  // opened, so a link in any earlier component makes it differ from `file`, while O_NOFOLLOW only
  // covers the last one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ec || opened != file) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool asks_to_close(const RequestHead& request) {
  auto connection = request.header("connection");
  // Any value that contains "close" ends the connection after this answer.
  if (connection && connection->find("close") != std::string_view::npos) return true;
  // A request body is never read: the connection ends after the answer rather than reading it as the next request.
  auto length = request.header("content-length");
  // "Content-Length: 0" keeps the connection open; any other length, or any Transfer-Encoding,
  // ends it.
  return (length && *length != "0") || request.header("transfer-encoding");
}

}  // namespace

// Port 0 lets the system pick the port, and getsockname reads it back. The token is made first, so
// a failure there leaves no socket open.
Result<std::unique_ptr<LoopbackListener>> LoopbackListener::start(const Folders& folders, std::string origin) {
  auto token = random_token();
  if (!token) return fail(token.error());
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is copied before close can change it.
    std::string why = std::strerror(errno);
    ::close(fd);
    return fail("loopback listener: " + why);
  }
  const int port = ntohs(address.sin_port);
  HttpScope scope{.host = "127.0.0.1:" + std::to_string(port),
                  .origin = std::move(origin),
                  .token = std::move(*token),
                  .folders = folders};
  return std::unique_ptr<LoopbackListener>(new LoopbackListener(fd, port, std::move(scope)));
}

LoopbackListener::LoopbackListener(int listen_fd, int port, HttpScope scope)
    : listen_fd_(listen_fd), stop_fd_(::eventfd(0, EFD_CLOEXEC)), port_(port), scope_(std::move(scope)) {
  // The acceptor starts in the body, after every member, the mutex and the set included, has been
  // built.
  acceptor_ = std::thread([this] { accept_loop(); });
}

// Order matters: joining the acceptor first means no connection is added afterwards; shutdown
// wakes any recv or send blocked on a connection; the wait then lasts until each serving thread
// has erased its descriptor, and only after that are the listening descriptors closed.
LoopbackListener::~LoopbackListener() {
  std::uint64_t one = 1;
  if (::write(stop_fd_, &one, sizeof one) < 0) log::warn(log::kShellTarget, "loopback listener: stop signal lost");
  acceptor_.join();
  std::unique_lock lock(mutex_);
  for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  // The wait releases mutex_, so each serving thread can take it to erase its descriptor and
  // notify.
  idle_.wait(lock, [this] { return connections_.empty(); });
  ::close(listen_fd_);
  ::close(stop_fd_);
}

std::string LoopbackListener::url_for(const std::filesystem::path& file) const {
  return "http://" + scope_.host + asset_http_target(scope_.token, file);
}

std::string LoopbackListener::answer_url(std::uint64_t id) const {
  return "http://" + scope_.host + answer_http_target(scope_.token, id);
}

void LoopbackListener::accept_loop() {
  for (;;) {
    // Waits with no timeout on both descriptors. The stop signal is checked before accepting, so a
    // connection that is pending when the stop arrives is never served.
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    if (connections_.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    connections_.insert(fd);
    // The thread is detached; the destructor waits for the set to empty instead of joining it.
    std::thread([this, fd] { serve(fd); }).detach();
  }
}

void LoopbackListener::serve(int fd) {
  timeval idle{.tv_sec = kIdleSeconds, .tv_usec = 0};
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::string buffer;
  for (bool open = true; open;) {
    std::size_t end;
    // Reads until a blank line or the limit. Bytes after the head stay in the buffer and start the
    // next request.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos && buffer.size() <= kHeadLimit) {
      char chunk[4096];
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        open = false;
        break;
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    if (!open) break;
    // When no blank line was found within the limit, `end` is npos and the request counts as
    // malformed.
    auto request =
        end == std::string::npos ? std::nullopt : parse_request_head(std::string_view(buffer).substr(0, end + 4));
    HttpAnswer answer;
    if (!request) {
      answer = text_answer(400, "bad request");
      open = false;
    } else {
      buffer.erase(0, end + 4);
      answer = is_answer_target(request->target) ? answer_shelved_request(*request, scope_, shelf_)
                                                 : answer_asset_request(*request, scope_);
      // The target is not logged: it holds the token.
      if (answer.status >= 400) {
        log::warn(log::kShellTarget, "loopback listener refused a {} request: {} {}", request->method.substr(0, 16),
                  answer.status, answer.text.substr(0, answer.text.size() - 1));
      }
      open = !asks_to_close(*request);
    }
    int file = -1;
    // The file is opened only when a body is sent, so a HEAD request never opens it. A file that
    // fails open_checked becomes a 404 answer, and the keep-alive decision stays as it was.
    if (answer.send_body && !answer.file.empty() && (file = open_checked(answer.file)) < 0) {
      answer = text_answer(404, "not found");
    }
    bool sent = write_all(fd, render_answer_head(answer, open));
    if (sent && answer.send_body) {
      if (file >= 0) {
        sent = send_file_part(fd, file, answer.first, answer.length);
      } else {
        // A shelved body is sent as its slice [first, first + length); otherwise the short text is
        // sent.
        sent = write_all(fd, answer.body ? std::string_view(*answer.body).substr(answer.first, answer.length)
                                         : std::string_view(answer.text));
      }
    }
    if (file >= 0) ::close(file);
    // Any failed write ends the loop.
    open = open && sent;
  }
  // Closing with unread bytes would reset the connection and could lose the last answer: end the sending side and
  // read what is left for a moment first.
  ::shutdown(fd, SHUT_WR);
  timeval brief{.tv_sec = 0, .tv_usec = 200000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
  char drain[4096];
  // Reads at most 16 chunks of 4096 bytes, each waiting 0.2 s at most, so draining a connection
  // takes about 3.2 s at worst.
  for (int i = 0; i < 16 && ::recv(fd, drain, sizeof drain, 0) > 0; ++i) {
  }
  std::lock_guard lock(mutex_);  // closed under the lock, so a stop never shuts a number that was given out again
  ::close(fd);
  connections_.erase(fd);
  // Wakes the destructor, which may be waiting for the set to empty.
  idle_.notify_all();
}

}  // namespace tv::assets
