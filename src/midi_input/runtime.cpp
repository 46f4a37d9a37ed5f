#include "midi_input/runtime.hpp"

#include "common/log.hpp"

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
    s.watcher = std::move(*watch);
    s.watching = true;
    log::info(kMidiTarget, "Windows MIDI DeviceWatcher started");
  });
  if (!stored) {
    watch->reset();
    log::warn(kMidiTarget, "Windows MIDI native watcher unavailable, keeping polling fallback: {}", stored.error());
  }
}

// Without a polling thread the list still follows the devices through the watcher and the commands' own refreshes.
void MidiInput::start_polling(AppHandle& app) {
  auto started = platform_->spawn([this, &app] { poll_loop(app); });
  if (started) return;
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

MidiInput& process_midi_input() {
  static MidiInput* const instance = new MidiInput(make_default_platform());
  return *instance;
}

}  // namespace tv::midi_input
