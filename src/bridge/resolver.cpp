/*
 * Implements the shared state behind each Resolver. claim lets exactly one of resolve or reject
 * reach the sink. The State destructor sends a rejection when the last copy goes away unanswered.
 */
#include "bridge/resolver.hpp"

#include <atomic>

namespace tv {

struct Resolver::State {
  std::string command;
  Sink sink;
  std::atomic<bool> done{false};

  // exchange lets only the first caller, on any thread, see false and win the claim.
  bool claim() { return !done.exchange(true); }
  ~State() {
    if (!done.load() && sink) sink(false, json_string("command " + command + " ended without an answer"));
  }
};

Resolver::Resolver(std::string command, Sink sink) : state_(std::make_shared<State>()) {
  state_->command = std::move(command);
  state_->sink = std::move(sink);
}

void Resolver::resolve(JsonText value) const {
  if (state_ && state_->claim() && state_->sink) state_->sink(true, std::move(value));
}

void Resolver::reject(std::string_view text) const {
  if (state_ && state_->claim() && state_->sink) state_->sink(false, json_string(text));
}

void Resolver::answer(Reply reply) const {
  if (reply) {
    resolve(std::move(reply).value());
  } else {
    reject(reply.error());
  }
}

// A default-constructed resolver has no state and counts as already answered.
bool Resolver::answered() const { return !state_ || state_->done.load(); }

}  // namespace tv
