/*
 * Builds the harness every MIDI input test uses: a fixture owning a FakePlatform, a MidiInput over
 * it, an AppHandle that records emitted events and a log hook that captures MIDI records. Tests
 * script the fake's enumerations through list_native and list_legacy, act on the input, then read
 * devices() from the runtime state, the app's events and the captured records. The fixture
 * declares fake before input, so the input is built from a platform that already exists.
 */
#pragma once
// Shared fixture: a MidiInput over the fake platform, an application handle that records events, captured logs.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/log.hpp"
#include "midi_input/platform/fake_platform.hpp"
#include "midi_input/runtime.hpp"

namespace tv::midi_input::testing_support {

// One emit call; json() parses the payload on demand and throws if it is not valid JSON.
struct Emitted {
  std::string event;
  std::string payload;
  nlohmann::json json() const { return nlohmann::json::parse(payload); }
};

// Keeps each emitted event under a mutex, since emits may come from the input's threads;
// clipboard_text always fails.
class RecordingApp final : public AppHandle {
 public:
  const Folders& folders() const override { return folders_; }
  void emit(std::string_view event, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), std::move(payload_json)});
  }
  Result<std::string> clipboard_text() override { return fail("no clipboard"); }
  // Returns a copy taken under the lock, so callers read a snapshot that later emits do not
  // change.
  std::vector<Emitted> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(e.event);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  Folders folders_;
  mutable std::mutex mutex_;
  std::vector<Emitted> events_;
};

struct LogRecord {
  log::Level level;
  std::string message;
};

// Installs a log hook with this object as its user pointer and removes it in the destructor;
// records from any target other than the MIDI one are dropped.
class LogCapture {
 public:
  LogCapture() {
    log::set_hook(
        [](log::Level level, std::string_view target, std::string_view message, void* user) {
          auto* self = static_cast<LogCapture*>(user);
          if (target != log::kMidiTarget) return;
          std::lock_guard lock(self->mutex_);
          self->records_.push_back({level, std::string(message)});
        },
        this);
  }
  ~LogCapture() { log::set_hook(nullptr, nullptr); }
  std::vector<LogRecord> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  // Messages that begin with `prefix`.
  std::vector<std::string> starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& r : records()) {
      if (r.message.starts_with(prefix)) out.push_back(r.message);
    }
    return out;
  }
  // The level of the last record with this exact message, if there is one.
  std::optional<log::Level> level_of(std::string_view message) const {
    std::optional<log::Level> level;
    for (const auto& r : records()) {
      if (r.message == message) level = r.level;
    }
    return level;
  }
  bool has(std::string_view message) const {
    for (const auto& r : records()) {
      if (r.message == message) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

// Debug records are written (and captured) while one of these lives.
struct DebugLogging {
  DebugLogging() { log::set_max_level(log::Level::Debug); }
  ~DebugLogging() { log::set_max_level(log::Level::Info); }
  DebugLogging(const DebugLogging&) = delete;
  DebugLogging& operator=(const DebugLogging&) = delete;
};

// Asks the platform factory for the fake kind, dereferences the returned result and downcasts it
// to FakePlatform.
inline std::shared_ptr<FakePlatform> make_fake() {
  auto platform = make_platform("fake");
  return std::dynamic_pointer_cast<FakePlatform>(*platform);
}

inline NativePort native(std::string id, std::string name, std::vector<DeviceProperty> props = {}) {
  return {std::move(id), std::move(name), std::move(props)};
}

class MidiFixture : public ::testing::Test {
 protected:
  std::shared_ptr<FakePlatform> fake = make_fake();
  MidiInput input{fake};
  RecordingApp app;
  LogCapture logs;

  // Each call scripts a list of one answer for the coming enumerations.
  void list_native(std::vector<NativePort> ports) { fake->script_native({std::move(ports)}); }
  void list_legacy(std::vector<std::optional<std::string>> names) { fake->script_legacy({std::move(names)}); }
  std::vector<MidiDevice> devices() {
    // with returns a Result that is dereferenced here, so call devices() only while the runtime
    // lock is unpoisoned.
    return *input.runtime().with([](RuntimeState& s) { return s.devices; });
  }
  // Poisons the runtime lock the way a failing holder would.
  void poison_runtime() {
    (void)input.runtime().with([](RuntimeState&) -> int { throw std::runtime_error("holder failed"); });
  }
};

}  // namespace tv::midi_input::testing_support
