#include "midi_style/analysis/folder_scan.hpp"

#include "common/size_limits.hpp"
#include "common/text.hpp"
#include "midi_style/analysis/stats_helpers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace tv::midi_style {
namespace {

using FileId = std::pair<dev_t, ino_t>;  // device and inode: one file or folder, whatever path leads to it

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

struct Found {
  std::string path;
  FileId id;
  bool via_link;  // a link on the way to it
};

// Every real folder (device and inode) is listed once, the folders of the tree itself before any folder that only
// a link leads to, and the walk never leaves the file system it started on (a link out of /proc/self would
// otherwise walk the whole disk). Names are taken in sorted order, so the same tree always gives the same paths.
struct Walk {
  dev_t device = 0;
  std::vector<std::pair<std::string, bool>> real;    // folders to list, with whether a link led there
  std::vector<std::pair<std::string, bool>> linked;  // folders reached through a link, listed after the tree
  std::set<FileId> listed;
  std::vector<Found> files;

  // `type` is the listing's type of the entry (DT_UNKNOWN when the file system does not say).
  void entry(const std::string& folder, bool via_link, const std::string& name, unsigned char type) {
    if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN && !has_midi_extension(name)) return;
    std::string path = join(folder, name.c_str());
    bool is_link = type == DT_LNK;
    if (type == DT_UNKNOWN) {
      struct stat self {};
      if (::lstat(path.c_str(), &self) != 0) return;
      is_link = S_ISLNK(self.st_mode);
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0 || target.st_dev != device) return;  // a broken link, another disk
    if (S_ISDIR(target.st_mode)) {
      (is_link ? linked : real).emplace_back(std::move(path), via_link || is_link);
    } else if (S_ISREG(target.st_mode) && has_midi_extension(name)) {
      files.push_back({std::move(path), {target.st_dev, target.st_ino}, via_link || is_link});
    }
  }

  void list(const std::string& folder, bool via_link) {
    struct stat self {};
    if (::stat(folder.c_str(), &self) != 0 || !listed.insert({self.st_dev, self.st_ino}).second) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::pair<std::string, unsigned char>> names;
    while (const dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name, e->d_type);
    }
    ::closedir(dir);
    std::sort(names.rbegin(), names.rend());  // the stack then lists them in ascending order
    for (const auto& [name, type] : names) entry(folder, via_link, name, type);
  }

  bool next(std::pair<std::string, bool>& folder) {
    auto& from = real.empty() ? linked : real;
    if (from.empty()) return false;
    folder = std::move(from.back());
    from.pop_back();
    return true;
  }
};

// A file reached by several paths is taken once: under a path without links when there is one, else under the
// first in path order. The answer is in path order.
std::vector<std::string> one_path_per_file(std::vector<Found> files) {
  std::stable_sort(files.begin(), files.end(),
                   [](const Found& a, const Found& b) { return path_order(a.path, b.path); });
  std::map<FileId, std::size_t> best;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto [it, added] = best.emplace(files[i].id, i);
    if (!added && files[it->second].via_link && !files[i].via_link) it->second = i;
  }
  std::vector<bool> kept(files.size(), false);
  for (const auto& [id, index] : best) kept[index] = true;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (kept[i]) paths.push_back(std::move(files[i].path));
  }
  return paths;
}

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

Error too_large(std::uint64_t size) {
  return fail("too large: " + std::to_string(size) + " bytes, the limit is " +
              std::to_string(limits::kMidiFileBytes / limits::kMiB) + " MiB");
}

std::string with_forward_slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

std::vector<std::string> scan_midi_files(const std::string& folder) {
  Walk walk;
  struct stat start {};
  if (::stat(folder.c_str(), &start) != 0 || !S_ISDIR(start.st_mode)) return {};
  walk.device = start.st_dev;
  walk.real.emplace_back(folder, false);
  for (std::pair<std::string, bool> next; walk.next(next);) walk.list(next.first, next.second);
  return one_path_per_file(std::move(walk.files));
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
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (static_cast<std::uint64_t>(st.st_size) > limits::kMidiFileBytes) {
    ::close(fd);
    return too_large(static_cast<std::uint64_t>(st.st_size));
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
    if (bytes.size() + static_cast<std::size_t>(got) > limits::kMidiFileBytes) {
      ::close(fd);
      return too_large(bytes.size() + static_cast<std::size_t>(got));
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

}  // namespace tv::midi_style
