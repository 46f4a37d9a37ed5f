#include "midi_style/analysis/folder_scan.hpp"

#include "midi_style/analysis/stats_helpers.hpp"
#include "common/text.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace tv::midi_style {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

bool has_midi_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string ext = text::ascii_lower(name.substr(dot + 1));
  return ext == "mid" || ext == "midi";
}

std::string join(const std::string& folder, const char* name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

struct Walk {
  std::vector<std::string> stack;
  std::set<FolderId> entered_by_link;
  std::vector<std::string> files;

  void entry(const std::string& folder, const char* name) {
    std::string path = join(folder, name);
    struct stat target{};
    if (::stat(path.c_str(), &target) != 0) return;  // broken link, no permission
    if (S_ISDIR(target.st_mode)) return folder_entry(path, target);
    if (S_ISREG(target.st_mode) && has_midi_extension(name)) files.push_back(std::move(path));
  }

  void folder_entry(std::string path, const struct stat& target) {
    struct stat self{};
    if (::lstat(path.c_str(), &self) != 0) return;
    if (S_ISLNK(self.st_mode) && !entered_by_link.insert({target.st_dev, target.st_ino}).second) return;
    stack.push_back(std::move(path));
  }

  void list(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      entry(folder, e->d_name);
    }
    ::closedir(dir);
  }
};

// The parts of a path between "/" separators, the root "/" counting as a part.
std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  if (!path.empty() && path.front() == '/') parts.push_back("/");
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t next = std::min(path.find('/', at), path.size());
    if (next > at && path.substr(at, next - at) != ".") parts.push_back(path.substr(at, next - at));
    at = next + 1;
  }
  return parts;
}

std::string with_forward_slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

std::vector<std::string> scan_midi_files(const std::string& folder) {
  Walk walk;
  walk.stack.push_back(folder);
  while (!walk.stack.empty()) {
    std::string next = std::move(walk.stack.back());
    walk.stack.pop_back();
    walk.list(next);
  }
  sort_paths_small(walk.files);
  return std::move(walk.files);
}

std::string midi_rel_path(const std::string& folder, const std::string& file) {
  std::vector<std::string_view> base = parts_of(folder);
  std::vector<std::string_view> full = parts_of(file);
  std::string rel = file;
  if (full.size() >= base.size() && std::equal(base.begin(), base.end(), full.begin())) {
    rel.clear();
    for (std::size_t i = base.size(); i < full.size(); ++i) {
      rel += (i > base.size() ? "/" : "");
      rel += full[i];
    }
  }
  if (!text::is_valid_utf8(rel)) rel = file;
  if (!text::is_valid_utf8(rel)) return {};
  return with_forward_slashes(std::move(rel));
}

Result<std::vector<std::uint8_t>> read_regular_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

}  // namespace tv::midi_style
