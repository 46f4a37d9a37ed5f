#include "common/file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

namespace tv::file_io {
namespace {

constexpr std::string_view kTempPrefix = ".tovalune-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempDigits = 16;

Error system_error(int code) { return fail(std::strerror(code)); }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// The refusal of what is not a regular file; a folder keeps the system's own text.
Status regular_only(mode_t mode) {
  if (S_ISREG(mode)) return ok_status();
  if (S_ISDIR(mode)) return system_error(EISDIR);
  return fail(std::string("not a regular file: ") + kind_of(mode));
}

Error too_large(std::uint64_t size, std::uint64_t limit) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  std::string cap = limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
  return fail("too large: " + std::to_string(size) + " bytes, the limit is " + cap);
}

Status write_fully(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(errno);
    done += static_cast<std::size_t>(n);
  }
  return ok_status();
}

// Where the bytes really go: through a link to the file it names, so that the link itself is kept.
std::filesystem::path final_target(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  auto resolved = std::filesystem::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempDigits + kTempSuffix.size()) return false;
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  auto digits = name.substr(kTempPrefix.size(), kTempDigits);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string random_temporary_name(const std::filesystem::path& folder) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, "%.*s%016llx%.*s", int(kTempPrefix.size()), kTempPrefix.data(),
                static_cast<unsigned long long>(random()), int(kTempSuffix.size()), kTempSuffix.data());
  return ((folder.empty() ? std::filesystem::path(".") : folder) / name).string();
}

// An unnamed file in `folder`, locked: whatever ends a write early, a failure or the end of the process, leaves
// nothing in the folder, which may be one the player chose. -1 where the file system has no unnamed files.
int open_unnamed(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

// Gives the finished unnamed file its temporary name beside the target, the step before the rename.
Result<std::string> name_unnamed(const std::filesystem::path& folder, int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto path = random_temporary_name(folder);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return path;
    if (errno != EEXIST) return system_error(errno);
  }
  return system_error(EEXIST);
}

// A fresh named file beside the target, for file systems without unnamed files: created under the process's umask
// and locked while it is written, so that a sweep of stale temporary files leaves it alone; answers its path.
Result<std::string> create_temporary(const std::filesystem::path& folder, Descriptor& file) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto path = random_temporary_name(folder);
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) {
      ::flock(file.fd, LOCK_EX | LOCK_NB);
      return path;
    }
    if (errno != EEXIST) return system_error(errno);
  }
  return system_error(EEXIST);
}

// An existing file keeps its permission bits.
Status keep_mode(int fd, const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ok_status();
  if (::fchmod(fd, st.st_mode & 07777) != 0) return system_error(errno);
  return ok_status();
}

// Makes a rename in `folder` survive a power cut; where the file system cannot, the rename stands as it is.
void flush_folder(const std::filesystem::path& folder) {
  Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

Result<std::string> read_all(const std::filesystem::path& path, std::uint64_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return system_error(errno);
  if (auto regular = regular_only(st.st_mode); !regular) return fail(regular.error());
  // Not blocking: should the path have been swapped for a pipe or device since, the check below refuses it.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return system_error(errno);
  if (::fstat(file.fd, &st) != 0) return system_error(errno);
  if (auto regular = regular_only(st.st_mode); !regular) return fail(regular.error());
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > limit) return too_large(size, limit);
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(errno);
    if (n == 0) break;
    const std::uint64_t grown = content.size() + static_cast<std::uint64_t>(n);
    if (grown > limit) return too_large(grown, limit);
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

Status check_regular_or_absent(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ok_status();
  return regular_only(st.st_mode);
}

Status create_folders(const std::filesystem::path& folder, std::vector<std::filesystem::path>* created) {
  if (folder.empty()) return ok_status();
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (auto at = folder; !at.empty() && !std::filesystem::exists(at, ec); at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    remove_created_folders({missing.rbegin(), missing.rend()});
    return fail(ec.message());
  }
  if (created) created->assign(missing.rbegin(), missing.rend());
  return ok_status();
}

void remove_created_folders(const std::vector<std::filesystem::path>& created) {
  for (auto it = created.rbegin(); it != created.rend(); ++it) ::rmdir(it->c_str());
}

Status write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       RenameStep rename_step) {
  const auto destination = final_target(target);
  const auto folder = destination.parent_path();
  if (auto regular = check_regular_or_absent(destination); !regular) return regular;
  Descriptor file{open_unnamed(folder)};
  const bool unnamed = file.fd >= 0;
  std::string temp;  // the temporary file's name, once it has one
  if (!unnamed) {
    auto named = create_temporary(folder, file);
    if (!named) return fail(named.error());
    temp = std::move(*named);
  }
  auto status = write_fully(file.fd, bytes);
  if (status) status = keep_mode(file.fd, destination);
  if (status && ::fsync(file.fd) != 0) status = system_error(errno);
  if (status && unnamed) {
    auto named = name_unnamed(folder, file.fd);
    if (named)
      temp = std::move(*named);
    else
      status = fail(named.error());
  }
  // The temporary file stays locked until it has its final name.
  if (status && (rename_step ? rename_step : ::rename)(temp.c_str(), destination.c_str()) != 0) {
    status = system_error(errno);
  }
  if (!status) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return status;
  }
  flush_folder(folder);
  return status;
}

Status write_replacing(const std::filesystem::path& target, std::string_view text, RenameStep rename_step) {
  return write_replacing(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         rename_step);
}

std::size_t remove_stale_temporaries(const std::filesystem::path& folder, int min_age_seconds) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const std::time_t now = std::time(nullptr);
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temporary_name(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < min_age_seconds) continue;
    Descriptor file{::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)};
    if (file.fd < 0 || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;  // a writer still holds it
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace tv::file_io
