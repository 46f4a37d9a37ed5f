/*
 * Runs commands without a window. Emitted events are recorded under a mutex and shown to the
 * observer. A call's answer is awaited through a shared promise that the call's resolver fulfils.
 */
#include "bridge/headless_app.hpp"

#include <future>

namespace tv {

HeadlessApp::HeadlessApp(Folders folders, Observer observer)
    : folders_(std::move(folders)), observer_(std::move(observer)) {}

void HeadlessApp::emit(std::string_view event, std::string payload_json) {
  EmittedEvent record{std::string(event), std::move(payload_json)};
  std::lock_guard lock(mutex_);
  // The observer runs while the lock is held, so it must not call emit or events on this app.
  if (observer_) observer_(record);
  events_.push_back(std::move(record));
}

Result<std::string> HeadlessApp::clipboard_text() { return fail("no clipboard without a window"); }

std::vector<EmittedEvent> HeadlessApp::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

Answer wait_for_answer(const std::function<void(Invocation&)>& route, std::string command, nlohmann::json payload,
                       std::chrono::milliseconds limit) {
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Invocation call{command, std::move(payload), Resolver(command, [promise](bool ok, JsonText json) {
                    // The answer's value may start after some leading room; erasing that room
                    // leaves only the JSON the page would see.
                    json.text.erase(0, json.from);
                    promise->set_value({ok, std::move(json.text)});
                  })};
  route(call);
  call = Invocation{};
  // On timeout the answer is a failure whose JSON is a string naming the command. A late answer
  // still goes into the shared promise, which nothing reads any more.
  if (future.wait_for(limit) != std::future_status::ready) {
    return {false, json_string("command " + command + " did not answer in time").text};
  }
  return future.get();
}

Answer call_and_wait(Dispatcher& dispatcher, std::string command, nlohmann::json payload,
                     std::chrono::milliseconds limit) {
  auto route = [&dispatcher](Invocation& call) {
    if (!dispatcher.invoke_handler(call)) call.resolver.reject(not_found_text(call.command));
  };
  return wait_for_answer(route, std::move(command), std::move(payload), limit);
}

}  // namespace tv
