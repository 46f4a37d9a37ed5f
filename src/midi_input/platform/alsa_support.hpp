#pragma once
// Pieces shared by the ALSA ports: error texts, a reader thread that waits on file descriptors and can be stopped,
// and the system's clock, sleep and threads.
#include <poll.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "midi_input/platform/platform.hpp"

namespace tv::midi_input::alsa {

std::string error_text(int err);
// alsa-lib prints its own failures to standard error; the layer reports them through its results instead.
void silence_library_messages();

// Runs `on_ready` whenever one of `fds` is readable, until stop() (or the destructor) or until `on_ready` answers
// false. stop() waits for the thread, so nothing runs after it returns.
class ReaderThread {
 public:
  using OnReady = std::function<bool()>;
  static Result<std::unique_ptr<ReaderThread>> start(std::vector<pollfd> fds, OnReady on_ready,
                                                     std::function<void()> on_end = {});
  ~ReaderThread();
  void stop();

 private:
  ReaderThread() = default;
  void run();
  std::vector<pollfd> fds_;
  OnReady on_ready_;
  std::function<void()> on_end_;
  int wake_fd_ = -1;
  std::thread thread_;
};

std::uint64_t system_wall_ms();
Status spawn_detached(std::function<void()> body);

// The mark of the sound cards' device nodes (Platform::device_nodes_mark) below `dev`: the identity, modification
// time and size of its "snd" folder, or of `dev` itself while that folder is missing (it appears with the first card).
std::optional<std::string> sound_nodes_mark(const std::string& dev = "/dev");

// Follows the sound cards' device nodes below `dev` (inotify): its "snd" folder coming or going, and the nodes in it.
// wait() and wake() answer as Platform::wait_device_nodes and wake_nodes_wait do; wake() may be called from any thread.
class DeviceNodesWatch {
 public:
  static Result<std::unique_ptr<DeviceNodesWatch>> start(const std::string& dev = "/dev");
  ~DeviceNodesWatch();
  DeviceNodesWatch(const DeviceNodesWatch&) = delete;
  DeviceNodesWatch& operator=(const DeviceNodesWatch&) = delete;
  Platform::NodesWait wait(std::optional<std::uint32_t> ms);
  void wake();

 private:
  DeviceNodesWatch() = default;
  bool take_events();
  void follow_snd();
  std::string dev_;
  int inotify_ = -1;
  int wake_fd_ = -1;
  int dev_wd_ = -1;
  int snd_wd_ = -1;
};

// Card properties that tell the transport: the udev bus and the device's sysfs path.
std::vector<DeviceProperty> card_properties(int card);

}  // namespace tv::midi_input::alsa
