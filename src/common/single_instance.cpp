/*
 * Implements the one-instance handshake over an abstract Unix socket. The name joins the user id
 * with an FNV-1a hash of the local-data path. claim binds and listens on that name, and a bind
 * that fails with EADDRINUSE means another program owns it. A later start connects, sends the
 * raise line and waits up to ten seconds for the ok line. The owner, through take_request, accepts
 * one connection, checks the peer's user id and answers.
 */
#include "common/single_instance.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace tv::single_instance {
namespace {

// Both messages end in a newline, which lets read_some stop as soon as a full message has arrived.
constexpr std::string_view kRaise = "raise\n";
constexpr std::string_view kDone = "ok\n";
constexpr int kAnswerWaitMs = 10'000;

Error system_error(const char* step) { return fail(std::string(step) + ": " + std::strerror(errno)); }

struct Socket {
  // Created when the Socket is built. A Socket initialised with a descriptor, as in take_request,
  // adopts that descriptor instead.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

// An address in the abstract namespace: a NUL, then the name (cut to what the address holds).
socklen_t abstract_address(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The leading NUL takes one byte of sun_path, so a name longer than the remaining bytes is cut.
  // The NUL itself comes from zeroing the address above.
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  // The length counts only the bytes used, because an abstract name is not NUL-terminated and
  // trailing zero bytes would become part of the name.
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Reads what arrives within the wait, at most `limit` bytes.
std::string read_some(int fd, std::size_t limit, int wait_ms) {
  std::string text;
  pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
  // Stops at the limit, at a newline, at end of stream, or when poll times out or fails. The wait
  // restarts for each chunk, so the total wait can exceed wait_ms.
  while (text.size() < limit && !text.ends_with('\n') && ::poll(&ready, 1, wait_ms) > 0) {
    char buffer[16];
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

bool write_all(int fd, std::string_view text) {
  // MSG_NOSIGNAL makes a closed peer give an error return instead of SIGPIPE, and a short send
  // counts as failure.
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

}  // namespace

std::string socket_name(const std::filesystem::path& local_data) {
  char hash[17];
  // Sixteen hex digits plus the terminator fill the 17-byte buffer.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(local_data.native())));
  return "tovalune-" + std::to_string(::getuid()) + "-" + hash;
}

Result<Claim> claim(const std::string& name) {
  Socket sock;
  if (sock.fd < 0) return system_error("socket");
  sockaddr_un address;
  const socklen_t size = abstract_address(name, address);
  if (::bind(sock.fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    // The name is already bound, so another program runs; listen_fd stays -1.
    if (errno == EADDRINUSE) return Claim{.other_runs = true};
    return system_error("bind");
  }
  if (::listen(sock.fd, 8) != 0) return system_error("listen");
  return Claim{.listen_fd = sock.release()};
}

Status ask_to_raise(const std::string& name) {
  Socket sock;
  if (sock.fd < 0) return system_error("socket");
  sockaddr_un address;
  const socklen_t size = abstract_address(name, address);
  if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) return system_error("connect");
  if (!write_all(sock.fd, kRaise)) return system_error("send");
  if (read_some(sock.fd, kDone.size(), kAnswerWaitMs) != kDone) return fail("the running program did not answer");
  return ok_status();
}

bool take_request(int listen_fd) {
  Socket peer{::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC)};
  if (peer.fd < 0 || !same_user(peer.fd)) return false;
  // Waits at most one second for the request, so a silent peer holds up the owner only briefly.
  if (read_some(peer.fd, kRaise.size(), 1000) != kRaise) return false;
  write_all(peer.fd, kDone);
  return true;
}

}  // namespace tv::single_instance
