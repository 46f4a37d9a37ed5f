#pragma once
// The floor of the style benches: every MIDI file under a folder found with nftw, read whole with read(2), and every
// event of every track chunk walked (delta, running status, meta and system exclusive lengths), counting events.
// Written here on purpose, apart from the program's own reader, so the floor owes nothing to our code.
#include <fcntl.h>
#include <ftw.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bare {

struct Walk {
  std::size_t events = 0;
  std::size_t files = 0;
};
inline thread_local Walk* current = nullptr;

inline bool midi_name(const char* path) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash)) return false;
  return strcasecmp(dot, ".mid") == 0 || strcasecmp(dot, ".midi") == 0;
}

// A variable-length quantity of at most 4 bytes; false when the bytes end first.
inline bool varlen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    std::uint8_t b = *p++;
    out = (out << 7) | (b & 0x7Fu);
    if ((b & 0x80u) == 0) return true;
  }
  return true;
}

inline std::size_t walk_track(const std::uint8_t* p, const std::uint8_t* end) {
  std::size_t events = 0;
  std::uint8_t running = 0;
  std::uint32_t n = 0;
  while (p < end) {
    if (!varlen(p, end, n) || p >= end) break;
    std::uint8_t status = *p;
    if (status == 0xFF) {
      if (end - p < 2) break;
      std::uint8_t type = p[1];
      p += 2;
      if (!varlen(p, end, n) || std::size_t(end - p) < n) break;
      p += n;
      ++events;
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      ++p;
      if (!varlen(p, end, n) || std::size_t(end - p) < n) break;
      p += n;
      ++events;
    } else {
      if (status & 0x80u) {
        running = status;
        ++p;
      }
      if (running == 0) break;
      std::uint8_t kind = running & 0xF0u;
      std::size_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
      if (std::size_t(end - p) < data) break;
      p += data;
      ++events;
    }
  }
  return events;
}

inline std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline std::size_t walk_file(const std::uint8_t* bytes, std::size_t size) {
  std::size_t events = 0;
  std::size_t at = 0;
  while (size - at >= 8) {
    std::uint32_t length = be32(bytes + at + 4);
    const std::uint8_t* body = bytes + at + 8;
    std::size_t room = size - at - 8;
    std::size_t take = length < room ? length : room;
    if (std::memcmp(bytes + at, "MTrk", 4) == 0) events += walk_track(body, body + take);
    at += 8 + take;
  }
  return events;
}

inline std::uint8_t* read_all(const char* path, std::size_t& size) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  std::uint8_t* buffer = nullptr;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    size = std::size_t(st.st_size);
    buffer = static_cast<std::uint8_t*>(std::malloc(size));
    std::size_t got = 0;
    while (buffer != nullptr && got < size) {
      ssize_t n = ::read(fd, buffer + got, size - got);
      if (n <= 0) break;
      got += std::size_t(n);
    }
    size = got;
  }
  ::close(fd);
  return buffer;
}

inline int visit(const char* path, const struct stat*, int type, struct FTW*) {
  if (type != FTW_F || !midi_name(path)) return 0;
  std::size_t size = 0;
  std::uint8_t* bytes = read_all(path, size);
  if (bytes == nullptr) return 0;
  current->events += walk_file(bytes, size);
  current->files += 1;
  std::free(bytes);
  return 0;
}

// The number of events walked in the track chunks of one file's bytes.
inline std::size_t walk_bytes(const std::uint8_t* bytes, std::size_t size) { return walk_file(bytes, size); }

// The number of events walked in every MIDI file under `folder`.
inline std::size_t independent_walk(const std::string& folder) {
  Walk walk;
  current = &walk;
  ::nftw(folder.c_str(), visit, 32, FTW_PHYS);
  current = nullptr;
  return walk.events;
}

}  // namespace bare
