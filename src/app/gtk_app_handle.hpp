#pragma once
// The application handle of the windowed program.
#include <atomic>
#include <memory>
#include <string>

#include "assets/loopback_listener.hpp"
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
  const assets::LoopbackListener* asset_listener() const override { return listener_.get(); }
  void set_asset_listener(std::unique_ptr<assets::LoopbackListener> listener) { listener_ = std::move(listener); }

 private:
  Folders folders_;
  std::atomic<EventHub*> events_{nullptr};
  std::unique_ptr<assets::LoopbackListener> listener_;
};

}  // namespace tv::app
