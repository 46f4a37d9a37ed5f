/*
 * Indexes the command rows by name and runs each invocation either inline or on one of four worker
 * pools, chosen by its run mode. `run` builds the typed arguments over the payload and calls the
 * body. It answers the resolver with the body's reply, or with a rejection when the body throws.
 */
#include "bridge/dispatcher.hpp"

#include <exception>

#include "common/log.hpp"

namespace tv {

Dispatcher::Dispatcher(std::vector<CommandRow> rows, AppHandle& app, std::size_t workers, PoolPriority long_work)
    : rows_(std::move(rows)),
      app_(app),
      blocking_(1, "tv-blocking"),
      listing_(1, "tv-listing"),
      files_(1, "tv-files"),
      spawned_(workers, "tv-worker", long_work) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // The values are indexes into `rows_`. When a name repeats, emplace fails and the first row's
    // index stays.
    if (!by_name_.emplace(rows_[i].name, i).second) {
      log::warn(log::kShellTarget, "command {} is registered twice; the first row is kept", rows_[i].name);
    }
  }
}

const CommandRow* Dispatcher::find(std::string_view name) const {
  // Names shorter than 5 or longer than 34 characters are refused before the map is consulted,
  // even if some row carries such a name.
  if (name.size() < kMinCommandName || name.size() > kMaxCommandName) return nullptr;
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &rows_[it->second];
}

void Dispatcher::run(const CommandRow& row, const Invocation& invocation) {
  // Args refers to the invocation's payload, so the invocation must outlive the body's call. Each
  // queued task owns its moved invocation for as long as the task lives.
  Args args(row.name, invocation.payload);
  try {
    invocation.resolver.answer(row.body(app_, args));
  } catch (const std::exception& e) {
    invocation.resolver.reject("command " + std::string(row.name) + " failed: " + e.what());
  } catch (...) {
    invocation.resolver.reject("command " + std::string(row.name) + " failed");
  }
}

bool Dispatcher::invoke_handler(Invocation& invocation) {
  const CommandRow* row = find(invocation.command);
  if (!row) return false;
  switch (row->mode) {
    case RunMode::Inline: run(*row, invocation); break;
    // After a true return from a queued mode, the caller's invocation has been moved from. `row`
    // points into `rows_`, which is not changed after construction.
    case RunMode::Blocking: blocking_.post([this, row, call = std::move(invocation)] { run(*row, call); }); break;
    case RunMode::Listing: listing_.post([this, row, call = std::move(invocation)] { run(*row, call); }); break;
    case RunMode::Files: files_.post([this, row, call = std::move(invocation)] { run(*row, call); }); break;
    case RunMode::Spawned: spawned_.post([this, row, call = std::move(invocation)] { run(*row, call); }); break;
  }
  return true;
}

std::string not_found_text(std::string_view command) { return "command " + std::string(command) + " not found"; }

}  // namespace tv
