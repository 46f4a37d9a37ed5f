/*
 * Linux helpers behind the ALSA platform. They cover error texts, quieting alsa-lib, a poll-driven
 * ReaderThread, the wall clock, detached threads, a stat-based mark of the sound device nodes, an
 * inotify watch on those nodes, and card properties read from udev and sysfs. ReaderThread adds an
 * eventfd to the caller's descriptors, and stop() writes to it so that poll returns and run exits.
 * DeviceNodesWatch watches the device folder for its "snd" child and, once that folder exists,
 * watches it too, adding the watch again whenever the folder appears. Its own eventfd lets wake()
 * end a wait() from another thread.
 */
#include "midi_input/platform/alsa_support.hpp"

#include <alsa/asoundlib.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace tv::midi_input::alsa {

// Produces the library's text followed by the code, for example "<text> (ALSA error -16)".
std::string error_text(int err) { return std::string(snd_strerror(err)) + " (ALSA error " + std::to_string(err) + ")"; }

namespace {
void ignore_library_message(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void silence_library_messages() {
  static std::once_flag once;
  // call_once installs the handler a single time for the whole process, even when several threads
  // call at once.
  std::call_once(once, [] { snd_lib_error_set_handler(ignore_library_message); });
}

Result<std::unique_ptr<ReaderThread>> ReaderThread::start(std::vector<pollfd> fds, OnReady on_ready,
                                                          std::function<void()> on_end) {
  // The private constructor forces callers through start. The thread gets a raw pointer, and the
  // destructor stops it before the object is freed.
  std::unique_ptr<ReaderThread> reader(new ReaderThread());
  reader->wake_fd_ = eventfd(0, EFD_CLOEXEC);
  if (reader->wake_fd_ < 0) return fail(std::system_category().message(errno));
  reader->fds_ = std::move(fds);
  // The wake descriptor goes last, so run can check it as fds_.back().
  reader->fds_.push_back({reader->wake_fd_, POLLIN, 0});
  reader->on_ready_ = std::move(on_ready);
  reader->on_end_ = std::move(on_end);
  try {
    reader->thread_ = std::thread([r = reader.get()] { r->run(); });
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  return reader;
}

// Blocks with no timeout and retries after signal interruptions; any other poll error ends the
// loop. The wake descriptor is checked before on_ready, so a stop takes priority even when data is
// also waiting.
void ReaderThread::run() {
  for (;;) {
    if (poll(fds_.data(), fds_.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds_.back().revents) break;
    if (!on_ready_()) break;
  }
  // on_end runs only when the loop ended without a wake, that is, when on_ready answered false or
  // poll failed.
  if (on_end_ && !(fds_.back().revents)) on_end_();
}

// The eventfd is never read, so it stays readable after the first write. A later stop returns
// early because the thread is no longer joinable.
void ReaderThread::stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof one);
  // When stop runs on the reader thread itself, for example from inside on_ready, joining would
  // wait for itself forever, so the thread is detached instead.
  if (thread_.get_id() != std::this_thread::get_id())
    thread_.join();
  else
    thread_.detach();
}

ReaderThread::~ReaderThread() {
  stop();
  if (wake_fd_ >= 0) close(wake_fd_);
}

std::uint64_t system_wall_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Times before the epoch are reported as 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

Status spawn_detached(std::function<void()> body) {
  try {
    // An exception from thread creation becomes a failed Status instead of leaving this function.
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  return ok_status();
}

// Making or removing a node changes its folder's modification time (and, on the memory file systems that hold
// device nodes, its size), so a poll can tell that nothing came or went without opening a device.
std::optional<std::string> sound_nodes_mark(const std::string& dev) {
  // The mark has the form "<tag> <inode> <sec>.<nsec> <size>", where the tag names which folder
  // was read. It is nullopt when neither folder can be read.
  struct stat st {};
  std::string tag = "snd";
  if (stat((dev + "/snd").c_str(), &st) != 0) {
    tag = "dev";
    if (stat(dev.c_str(), &st) != 0) return std::nullopt;
  }
  return tag + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

namespace {
// IN_ONLYDIR makes the watch fail unless the path is a directory.
constexpr std::uint32_t kDevEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr std::uint32_t kSndEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
}  // namespace

// If any step fails, watch is destroyed, and its destructor closes whatever descriptors were
// already opened. A missing "snd" folder is not an error; follow_snd leaves snd_wd_ at -1.
Result<std::unique_ptr<DeviceNodesWatch>> DeviceNodesWatch::start(const std::string& dev) {
  std::unique_ptr<DeviceNodesWatch> watch(new DeviceNodesWatch());
  watch->dev_ = dev;
  watch->inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch->inotify_ < 0) return fail("inotify: " + std::system_category().message(errno));
  watch->wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (watch->wake_fd_ < 0) return fail("eventfd: " + std::system_category().message(errno));
  watch->dev_wd_ = inotify_add_watch(watch->inotify_, dev.c_str(), kDevEvents);
  if (watch->dev_wd_ < 0) return fail(dev + ": " + std::system_category().message(errno));
  watch->follow_snd();
  return watch;
}

DeviceNodesWatch::~DeviceNodesWatch() {
  if (inotify_ >= 0) close(inotify_);
  if (wake_fd_ >= 0) close(wake_fd_);
}

// The "snd" folder is followed from when it is there; its watch ends by itself when it goes.
void DeviceNodesWatch::follow_snd() {
  // Does nothing when the folder is already watched; if the folder is missing, snd_wd_ stays -1.
  if (snd_wd_ < 0) snd_wd_ = inotify_add_watch(inotify_, (dev_ + "/snd").c_str(), kSndEvents);
}

// Reads what is queued; true when a sound node or the "snd" folder came or went (or events were lost).
bool DeviceNodesWatch::take_events() {
  // Each record is an inotify_event header followed by event.len name bytes. Copying the header
  // out with memcpy avoids reading it at an unaligned offset.
  alignas(inotify_event) std::array<char, 4096> buffer{};
  bool changed = false;
  for (;;) {
    ssize_t got = read(inotify_, buffer.data(), buffer.size());
    if (got <= 0) return changed;  // EAGAIN: all read
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      // The string_view stops at the first NUL, so the padding is left out of the name.
      std::string_view name = event.len ? buffer.data() + at + sizeof event : "";  // padded with NULs
      at += static_cast<ssize_t>(sizeof event + event.len);
      // An overflow means events were lost, so it is treated as a change.
      if (event.mask & IN_Q_OVERFLOW) {
        changed = true;
      } else if (event.wd == snd_wd_) {
        if (event.mask & IN_IGNORED) {
          snd_wd_ = -1;
          follow_snd();  // made again before this was read
        }
        changed = true;
      } else if (event.wd == dev_wd_) {
        if (event.mask & IN_IGNORED) {
          dev_wd_ = -1;
          changed = true;
        } else if (name == "snd") {
          follow_snd();
          changed = true;
        }
      }
    }
  }
}

// With no ms, the wait has no limit. Otherwise the time left is worked out again on each pass, so
// unrelated events do not push back the deadline. Example: with ms = 100 and an unrelated event in
// the device folder after 40 ms, the next poll waits 60 ms.
Platform::NodesWait DeviceNodesWatch::wait(std::optional<std::uint32_t> ms) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(ms.value_or(0));
  for (;;) {
    if (dev_wd_ < 0) return Platform::NodesWait::Unwatched;
    int timeout = -1;
    if (ms) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Platform::NodesWait::Unwatched;
    if (ready == 0) return Platform::NodesWait::Quiet;
    // The wake is checked before inotify. Reading the non-blocking eventfd resets its counter, so
    // the next wait blocks again.
    if (fds[1].revents) {
      std::uint64_t count = 0;
      (void)!read(wake_fd_, &count, sizeof count);
      return Platform::NodesWait::Quiet;
    }
    if (take_events()) return Platform::NodesWait::Changed;
    // another node of the device folder: not a sound card's, wait on
  }
}

void DeviceNodesWatch::wake() {
  std::uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof one);
}

// A missing udev file adds nothing. "E:ID_BUS=" is 9 characters long, so substr(9) keeps only the
// value.
std::vector<DeviceProperty> card_properties(int card) {
  std::vector<DeviceProperty> props;
  std::string n = std::to_string(card);
  std::ifstream udev("/run/udev/data/+sound:card" + n);
  for (std::string line; std::getline(udev, line);) {
    if (line.starts_with("E:ID_BUS=")) props.push_back({"udev:ID_BUS", line.substr(9)});
  }
  std::error_code ec;
  // canonical follows the symlink to the real device path; if that fails, the property is left
  // out.
  auto path = std::filesystem::canonical("/sys/class/sound/card" + n + "/device", ec);
  if (!ec) props.push_back({"sysfs:device_path", path.string()});
  return props;
}

}  // namespace tv::midi_input::alsa
