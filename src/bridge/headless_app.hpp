#pragma once
// The application without a window: what `tovalune-invoke`, tests and benchmarks run commands against. Events are
// kept (and handed to an optional observer) instead of reaching a page; there is no clipboard.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/app_handle.hpp"
#include "bridge/dispatcher.hpp"

namespace tv {

struct EmittedEvent {
  std::string event;
  std::string payload_json;
};

class HeadlessApp final : public AppHandle {
 public:
  using Observer = std::function<void(const EmittedEvent&)>;
  explicit HeadlessApp(Folders folders, Observer observer = {});
  const Folders& folders() const override { return folders_; }
  void emit(std::string_view event, std::string payload_json) override;
  Result<std::string> clipboard_text() override;
  std::vector<EmittedEvent> events() const;

 private:
  Folders folders_;
  Observer observer_;
  mutable std::mutex mutex_;
  std::vector<EmittedEvent> events_;
};

// An answer as the page would see it: `ok` and the JSON text of the value or of the error.
struct Answer {
  bool ok = false;
  std::string json;
};

// Hands a fresh call to `route` and waits for its answer (at most `limit`).
Answer wait_for_answer(const std::function<void(Invocation&)>& route, std::string command, nlohmann::json payload,
                       std::chrono::milliseconds limit);

// Runs one call through `dispatcher` and waits for its answer (at most `limit`). A name that is no command answers
// the not-found rejection.
Answer call_and_wait(Dispatcher& dispatcher, std::string command, nlohmann::json payload,
                     std::chrono::milliseconds limit = std::chrono::minutes(10));

}  // namespace tv
