#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace tv::file_io {
namespace {

Error system_error(int code) { return fail(std::strerror(code)); }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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

// A fresh file beside the target, created under the process's umask; answers its path.
Result<std::string> create_temporary(const std::filesystem::path& folder, Descriptor& file) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const auto base = folder.empty() ? std::filesystem::path(".") : folder;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, ".tovalune-%016llx.tmp", static_cast<unsigned long long>(random()));
    auto path = (base / name).string();
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return path;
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

}  // namespace

Result<std::string> read_all(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return system_error(errno);
  std::string content;
  struct stat st {};
  if (::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode)) content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(errno);
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

Status create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return ok_status();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());
  return ok_status();
}

Status write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                       RenameStep rename_step) {
  const auto destination = final_target(target);
  Descriptor file;
  auto temp = create_temporary(destination.parent_path(), file);
  if (!temp) return fail(temp.error());
  auto status = write_fully(file.fd, bytes);
  if (status) status = keep_mode(file.fd, destination);
  if (status && ::fsync(file.fd) != 0) status = system_error(errno);
  if (status && ::close(std::exchange(file.fd, -1)) != 0) status = system_error(errno);
  if (status && (rename_step ? rename_step : ::rename)(temp->c_str(), destination.c_str()) != 0) {
    status = system_error(errno);
  }
  if (!status) ::unlink(temp->c_str());
  return status;
}

Status write_replacing(const std::filesystem::path& target, std::string_view text, RenameStep rename_step) {
  return write_replacing(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         rename_step);
}

}  // namespace tv::file_io
