#include "midi_input/platform/alsa_support.hpp"

#include <alsa/asoundlib.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace tv::midi_input::alsa {

std::string error_text(int err) { return std::string(snd_strerror(err)) + " (ALSA error " + std::to_string(err) + ")"; }

namespace {
void ignore_library_message(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void silence_library_messages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(ignore_library_message); });
}

Result<std::unique_ptr<ReaderThread>> ReaderThread::start(std::vector<pollfd> fds, OnReady on_ready,
                                                          std::function<void()> on_end) {
  std::unique_ptr<ReaderThread> reader(new ReaderThread());
  reader->wake_fd_ = eventfd(0, EFD_CLOEXEC);
  if (reader->wake_fd_ < 0) return fail(std::system_category().message(errno));
  reader->fds_ = std::move(fds);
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

void ReaderThread::run() {
  for (;;) {
    if (poll(fds_.data(), fds_.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds_.back().revents) break;
    if (!on_ready_()) break;
  }
  if (on_end_ && !(fds_.back().revents)) on_end_();
}

void ReaderThread::stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof one);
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
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

Status spawn_detached(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  return ok_status();
}

// Making or removing a node changes its folder's modification time (and, on the memory file systems that hold
// device nodes, its size), so a poll can tell that nothing came or went without opening a device.
std::optional<std::string> sound_nodes_mark(const std::string& dev) {
  struct stat st {};
  std::string tag = "snd";
  if (stat((dev + "/snd").c_str(), &st) != 0) {
    tag = "dev";
    if (stat(dev.c_str(), &st) != 0) return std::nullopt;
  }
  return tag + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

std::vector<DeviceProperty> card_properties(int card) {
  std::vector<DeviceProperty> props;
  std::string n = std::to_string(card);
  std::ifstream udev("/run/udev/data/+sound:card" + n);
  for (std::string line; std::getline(udev, line);) {
    if (line.starts_with("E:ID_BUS=")) props.push_back({"udev:ID_BUS", line.substr(9)});
  }
  std::error_code ec;
  auto path = std::filesystem::canonical("/sys/class/sound/card" + n + "/device", ec);
  if (!ec) props.push_back({"sysfs:device_path", path.string()});
  return props;
}

}  // namespace tv::midi_input::alsa
