#pragma once
// The program's invoke handler: finds a command by its exact name and runs its body where its row says, answering the
// call exactly once. Inline bodies run on the calling thread; blocking ones (they may wait on devices), device listings
// and file ones each one after another on a worker of their own, so the window never waits; spawned ones (long work:
// a folder analysis) as tasks on the worker pool, at a background priority under a window (its threads answer the
// page) and at the program's own where nothing else waits on the process (the command runner).
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/command.hpp"
#include "bridge/resolver.hpp"
#include "bridge/worker_pool.hpp"

namespace tv {

inline constexpr std::size_t kMinCommandName = 5;
inline constexpr std::size_t kMaxCommandName = 34;
inline constexpr std::size_t kSpawnedWorkers = 4;

class Dispatcher {
 public:
  // `app` must outlive the dispatcher; the destructor waits for started tasks.
  Dispatcher(std::vector<CommandRow> rows, AppHandle& app, std::size_t workers = kSpawnedWorkers,
             PoolPriority long_work = PoolPriority::Background);

  // True when the name is a command: the invocation has been taken and is (or will be) answered. False: the
  // invocation is left untouched and unanswered for the caller to reject as not found.
  bool invoke_handler(Invocation& invocation);

  const CommandRow* find(std::string_view name) const;

 private:
  void run(const CommandRow& row, const Invocation& invocation);

  std::vector<CommandRow> rows_;
  std::unordered_map<std::string_view, std::size_t> by_name_;
  AppHandle& app_;
  WorkerPool blocking_;
  WorkerPool listing_;
  WorkerPool files_;
  WorkerPool spawned_;
};

// The rejection the host gives for a name that is no command.
std::string not_found_text(std::string_view command);

}  // namespace tv
