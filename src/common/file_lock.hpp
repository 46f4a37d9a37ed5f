#pragma once
// An advisory lock on a file or folder that separate processes honour (flock): held from a successful `take` until
// the holder goes out of scope. Two holders in one process exclude each other too.
#include <filesystem>

#include "common/result.hpp"

namespace tv {

class FileLock {
 public:
  // Waits until the lock on `path` (an existing file or folder) is free, then holds it.
  static Result<FileLock> take(const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tv
