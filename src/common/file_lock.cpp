/*
 * Opens the path read-only and waits for an exclusive flock, retrying when a signal interrupts the
 * wait. The descriptor is the lock's only state, and the destructor closes it.
 */
#include "common/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

Result<FileLock> FileLock::take(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // errno is saved first because close may overwrite it.
    int error = errno;
    ::close(fd);
    return fail(std::strerror(error));
  }
  return FileLock(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tv
