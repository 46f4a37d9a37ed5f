/*
 * Keeps the page's listeners in a list guarded by a mutex and turns each emission into one page
 * script. That script passes the event name, its payload and the matching [handler, id] pairs to
 * emitEvent. A listener matches when its event name is equal and the target test passes: either
 * side set to "any" hears everything, otherwise the labels must be equal. Listener ids count up
 * from 1, and `clear` does not reset them.
 */
#include "bridge/event_hub.hpp"

#include <algorithm>
#include <cctype>

namespace tv {

namespace {
constexpr std::string_view kLabelledKinds[] = {"AnyLabel", "Window", "Webview", "WebviewWindow"};

bool hears(const EventTarget& listener, const EventTarget& emission) {
  return listener.any || emission.any || listener.label == emission.label;
}
}  // namespace

Result<EventTarget> EventTarget::from_json(const nlohmann::json& value) {
  // A null target means every label, and a bare string is taken as one label.
  if (value.is_null()) return EventTarget{};
  if (value.is_string()) return EventTarget{false, value.get<std::string>()};
  if (!value.is_object() || !value.contains("kind") || !value["kind"].is_string()) {
    return fail("invalid event target: expected an object with a kind");
  }
  auto kind = value["kind"].get<std::string>();
  if (kind == "Any" || kind == "App") return EventTarget{};
  if (std::find(std::begin(kLabelledKinds), std::end(kLabelledKinds), kind) != std::end(kLabelledKinds)) {
    auto label = value.find("label");
    if (label == value.end() || !label->is_string()) return fail("invalid event target: " + kind + " needs a label");
    return EventTarget{false, label->get<std::string>()};
  }
  return fail("invalid event target kind: " + kind);
}

bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::string invalid_event_name_text() {
  return "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
}

Result<std::uint32_t> EventHub::listen(std::string event, EventTarget target, std::uint32_t handler) {
  if (!valid_event_name(event)) return fail(invalid_event_name_text());
  std::lock_guard lock(mutex_);
  std::uint32_t id = next_id_++;
  listeners_.push_back({std::move(event), std::move(target), handler, id});
  return id;
}

void EventHub::unlisten(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // Both the id and the event name must match, so an unlisten with another event name leaves the
  // listener in place.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
}

void EventHub::emit(std::string_view event, std::string_view payload_json, const EventTarget& to) {
  // The pairs are gathered under the lock, and the sink is called after the lock is released, so a
  // sink that reenters the hub does not deadlock on the mutex, which is not recursive.
  nlohmann::json pairs = nlohmann::json::array();
  {
    std::lock_guard lock(mutex_);
    for (const auto& l : listeners_) {
      if (l.event == event && hears(l.target, to)) pairs.push_back({l.handler, l.id});
    }
  }
  // Nothing is sent when no listener hears the event, and an empty payload is written as null.
  // Example: event "tick" with payload {"n":1} and one listener with handler 7 and id 2 gives
  // emitEvent("tick",{"n":1},[[7,2]]).
  if (pairs.empty() || !sink_) return;
  sink_("window.__HOST_INTERNALS__.emitEvent(" + nlohmann::json(std::string(event)).dump() + "," +
        std::string(payload_json.empty() ? "null" : payload_json) + "," + pairs.dump() + ")");
}

void EventHub::clear() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

std::size_t EventHub::listener_count() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

}  // namespace tv
