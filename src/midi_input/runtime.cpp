#include "midi_input/runtime.hpp"

#include "common/log.hpp"
#include "midi_input/midi_input.hpp"

namespace tv::midi_input {
namespace {

using log::kMidiTarget;

constexpr std::uint32_t kPollIntervalMs = 3000;
// A card brings several nodes, and their owners are set just after: a pass waits until the nodes are still this long.
constexpr std::uint32_t kNodesSettleMs = 1000;
using NodesWait = Platform::NodesWait;

struct WatchSource {
  WatchEvent event;
  std::string_view source;
};
constexpr WatchSource kWatchSources[] = {
    {WatchEvent::Added, "watcher-added"},     {WatchEvent::Removed, "watcher-removed"},
    {WatchEvent::Updated, "watcher-updated"}, {WatchEvent::EnumerationCompleted, "watcher-enumeration-complete"},
    {WatchEvent::Stopped, "watcher-stopped"},
};

std::string_view watch_source(WatchEvent event) {
  for (const auto& row : kWatchSources) {
    if (row.event == event) return row.source;
  }
  return "watcher";
}

}  // namespace

Status MidiInput::init(AppHandle& app) {
  auto first = runtime_.with([](RuntimeState& s) { return !std::exchange(s.initialized, true); });
  if (!first) return fail(first.error());
  if (!*first) return ok_status();
  start_watch(app);
  auto start_poll = runtime_.with([](RuntimeState& s) { return !std::exchange(s.poll_started, true); });
  if (!start_poll) return fail(start_poll.error());
  if (*start_poll) start_polling(app);
  (void)refresh(app, "startup");
  return ok_status();
}

Status MidiInput::spawn(std::function<void()> body) {
  {
    std::lock_guard lock(threads_->mutex);
    if (threads_->stopping) return fail("the instrument input is stopping");
    ++threads_->running;
  }
  // Counted off when the last copy of the body goes: after it ran, or unrun when the platform drops it.
  struct Ticket {
    explicit Ticket(std::shared_ptr<Threads> counted) : threads(std::move(counted)) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() {
      std::lock_guard lock(threads->mutex);
      --threads->running;
      threads->ended.notify_all();
    }
    std::shared_ptr<Threads> threads;
  };
  auto ticket = std::make_shared<Ticket>(threads_);
  return platform_->spawn([ticket, body = std::move(body)] { body(); });
}

bool MidiInput::stopping() const {
  std::lock_guard lock(threads_->mutex);
  return threads_->stopping;
}

bool MidiInput::stop(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(threads_->mutex);
    threads_->stopping = true;
  }
  platform_->stop_waits();
  // The watcher and the open input end outside the runtime lock: their handlers take it, and ending them waits for
  // a handler that runs.
  std::unique_ptr<DeviceWatch> watcher;
  MidiConnection connection;
  (void)runtime_.with([&](RuntimeState& s) {
    watcher = std::move(s.watcher);
    s.watching = false;
    connection = std::exchange(s.connection, MidiConnection{});
  });
  close_quietly(connection);
  watcher.reset();
  std::unique_lock lock(threads_->mutex);
  return threads_->ended.wait_for(lock, limit, [this] { return threads_->running == 0; });
}

void MidiInput::start_watch(AppHandle& app) {
  auto watch = platform_->start_watch([this, &app](WatchEvent event) {
    if (event == WatchEvent::Stopped) {
      (void)runtime_.with([](RuntimeState& s) { s.watching = false; });
      platform_->wake_nodes_wait();  // the passes enumerate every time again
    }
    (void)refresh(app, watch_source(event));
  });
  if (!watch) {
    log::warn(kMidiTarget, "Windows MIDI native watcher unavailable, keeping polling fallback: {}", watch.error());
    return;
  }
  auto stored = runtime_.with([&](RuntimeState& s) {
    if (stopping()) return false;  // stop() has taken the watcher already
    s.watcher = std::move(*watch);
    s.watching = true;
    log::info(kMidiTarget, "Windows MIDI DeviceWatcher started");
    return true;
  });
  if (stored && !*stored) {
    watch->reset();
  } else if (!stored) {
    watch->reset();
    log::warn(kMidiTarget, "Windows MIDI native watcher unavailable, keeping polling fallback: {}", stored.error());
  }
}

// Without a polling thread the list still follows the devices through the watcher and the commands' own refreshes.
void MidiInput::start_polling(AppHandle& app) {
  auto started = spawn([this, &app] { poll_loop(app); });
  if (started || stopping()) return;
  log::warn(kMidiTarget, "MIDI poll thread start failed: {}", started.error());
  (void)runtime_.with([](RuntimeState& s) { s.poll_started = false; });
}

// A pass comes every 3 s; once a pass would enumerate only when the device nodes change (see poll_once), the thread
// waits for them to change instead, where the platform can follow them, and sleeps otherwise.
void MidiInput::poll_loop(AppHandle& app) {
  auto followed = platform_->watch_device_nodes();
  if (!followed)
    log::info(kMidiTarget, "MIDI device nodes not followed, polling every {} ms: {}", kPollIntervalMs,
              followed.error());
  bool nodes = followed.ok();
  for (;;) {
    auto at_rest = runtime_.with(
        [](RuntimeState& s) { return s.polled_nodes.has_value() && (s.watching || s.native_failure.has_value()); });
    if (nodes && at_rest && *at_rest) {
      auto woke = platform_->wait_device_nodes(std::nullopt);
      while (woke == NodesWait::Changed) woke = platform_->wait_device_nodes(kNodesSettleMs);
      if (woke == NodesWait::Stop) return;
      if (woke == NodesWait::Unwatched) {
        log::info(kMidiTarget, "MIDI device nodes no longer followed, polling every {} ms", kPollIntervalMs);
        nodes = false;
      }
    } else if (!platform_->sleep_ms(kPollIntervalMs)) {
      return;
    }
    if (stopping()) return;
    poll_once(app);
  }
}

// A poll enumerates only when a port may have come or gone since the last one that did: the device nodes changed (or
// the platform cannot tell), or the native road may have ports that no watcher announces. At rest it opens no device
// and writes nothing.
void MidiInput::poll_once(AppHandle& app) {
  auto nodes = platform_->device_nodes_mark();
  auto unchanged = runtime_.with([&](RuntimeState& s) {
    return nodes && s.polled_nodes == nodes && (s.watching || s.native_failure.has_value());
  });
  if (unchanged && *unchanged) return;
  auto result = refresh(app, "poll");
  if (!result) return log::warn(kMidiTarget, "MIDI poll refresh failed: {}", result.error());
  (void)runtime_.with([&](RuntimeState& s) { s.polled_nodes = nodes; });
}

namespace {
std::atomic<MidiInput*> g_process_input{nullptr};
}  // namespace

MidiInput& process_midi_input() {
  static MidiInput* const instance = [] {
    auto* made = new MidiInput(make_default_platform());
    g_process_input = made;
    return made;
  }();
  return *instance;
}

bool stop_midi_subsystem(std::chrono::milliseconds limit) {
  MidiInput* made = g_process_input.load();
  return !made || made->stop(limit);
}

}  // namespace tv::midi_input
