#pragma once
// The application handle of the windowed program.
#include <atomic>
#include <string>

#include "bridge/app_handle.hpp"
#include "bridge/event_hub.hpp"

namespace tv::app {

class GtkAppHandle final : public AppHandle {
 public:
  explicit GtkAppHandle(Folders folders) : folders_(std::move(folders)) {}
  const Folders& folders() const override { return folders_; }
  // Reaches the page's listeners once the host channel is connected; dropped before that.
  void emit(std::string_view event, std::string payload_json) override;
  Result<std::string> clipboard_text() override;
  void connect_events(EventHub* events) { events_.store(events); }

 private:
  Folders folders_;
  std::atomic<EventHub*> events_{nullptr};
};

}  // namespace tv::app
