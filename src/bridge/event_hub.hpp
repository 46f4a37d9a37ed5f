#pragma once
// The page's event listeners as the host knows them, and the delivery of emissions to them. Emissions from any
// thread become one script call in the page that runs each matching listener's handler with {event, payload, id}.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tv {

// Evaluates a script in the page. Callable from any thread; the implementation takes it to the page's thread.
using ScriptSink = std::function<void(std::string script)>;

// Where an emission goes or what a listener hears: every label, or one window / web view label.
struct EventTarget {
  bool any = true;
  std::string label;
  // {"kind":"Any"}, {"kind":"AnyLabel","label":...} and the labelled kinds Window, Webview, WebviewWindow; "App" is
  // Any.
  static Result<EventTarget> from_json(const nlohmann::json& value);
};

// Letters, digits, "-", "/", ":" and "_" only, and not empty.
bool valid_event_name(std::string_view name);
std::string invalid_event_name_text();

class EventHub {
 public:
  explicit EventHub(ScriptSink sink) : sink_(std::move(sink)) {}

  // Records a listener whose handler is the page's callback `handler`; answers the listener id.
  Result<std::uint32_t> listen(std::string event, EventTarget target, std::uint32_t handler);
  void unlisten(std::string_view event, std::uint32_t id);
  // `payload_json` must be JSON text.
  void emit(std::string_view event, std::string_view payload_json, const EventTarget& to = {});
  // The page was reloaded: its listeners are gone.
  void clear();
  std::size_t listener_count() const;

 private:
  struct Listener {
    std::string event;
    EventTarget target;
    std::uint32_t handler;
    std::uint32_t id;
  };
  ScriptSink sink_;
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace tv
