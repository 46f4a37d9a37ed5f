#pragma once
// Where every call from the page goes: "plugin:" keys through the permission authority to the framework modules,
// bare names to the program's dispatcher. Also reads the page's messages and turns answers into page scripts.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/headless_app.hpp"
#include "bridge/modules.hpp"
#include "bridge/store_module.hpp"

namespace tv {

// Where the answer of one page message goes: the id of the page's callback it is for and the value (or the error
// value) as JSON text. Called once, from any thread.
using AnswerSink = std::function<void(std::uint32_t callback, JsonText json)>;

struct HostServices {
  DialogService* dialogs = nullptr;  // none: the dialogs answer that they are unavailable
  Launcher launch;                   // none: the opener answers that it cannot open anything
  ScriptSink page;                   // none: answers of page messages and events go nowhere
  // Long work (a folder analysis) gives way to the window's threads; a process with no page to answer, where the
  // call is all there is, keeps its own priority for it.
  PoolPriority long_work = PoolPriority::Background;
};

class HostRouter {
 public:
  // `app` and `authority` must outlive the router.
  HostRouter(std::vector<CommandRow> rows, AppHandle& app, const AclAuthority& authority, HostServices services);

  // Answers the call exactly once (now or later, on any thread).
  void route(Invocation& call, const Caller& caller);
  // A message of the page's bridge: {"cmd", "callback", "error", "payload", "options"}. The answer goes to `answer`
  // with the id of the callback it is for, or, without one, to the page as a call of its callback registry. A
  // message without callback ids cannot be answered and is dropped.
  void on_page_message(std::string_view message, const Caller& caller, AnswerSink answer = {});
  // Runs one call as the program's own page would and waits for its answer.
  Answer call_and_wait(std::string command, nlohmann::json payload,
                       std::chrono::milliseconds limit = std::chrono::minutes(10));

  EventHub& events() { return events_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  // The page started a new load: its listeners and stores' resource ids are gone.
  void page_reloaded();

 private:
  const AclAuthority& authority_;
  HostServices services_;
  EventHub events_;
  StoreModule stores_;
  ModuleTable modules_;
  Dispatcher dispatcher_;  // last: its workers stop first
};

// The page-side call that delivers an answer: runCallback(id, value).
std::string callback_script(std::uint32_t callback, std::string_view json);
// An answer as the page's bridge reads it back from the message channel: "<id>,<value>".
std::string answer_text(std::uint32_t callback, std::string_view json);

}  // namespace tv
