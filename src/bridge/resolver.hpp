#pragma once
// The one-shot answer channel of an invocation. Copies share one state; the first answer wins, later ones are dropped,
// and a call that nobody answered is rejected when its last copy goes away, so every call is answered exactly once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace tv {

class Resolver {
 public:
  // `ok` true: `json` is the reply value; false: `json` is the error value (a JSON string for our own commands).
  using Sink = std::function<void(bool ok, JsonText json)>;

  Resolver() = default;
  Resolver(std::string command, Sink sink);

  void resolve(JsonText value) const;
  void reject(std::string_view text) const;
  void answer(Reply reply) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// One call from the page: the command name, its argument object and where the answer goes.
struct Invocation {
  std::string command;
  nlohmann::json payload;
  Resolver resolver;
};

}  // namespace tv
