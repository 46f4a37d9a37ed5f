/*
 * Implements the worker pool. Each thread names itself and lowers its own priority when the pool
 * is a background one. It then loops, taking tasks from the shared queue under the mutex, until
 * stopping is set and the queue is empty.
 */
#include "bridge/worker_pool.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/log.hpp"

namespace tv {

WorkerPool::WorkerPool(std::size_t threads, std::string name, PoolPriority priority)
    : name_(std::move(name)), priority_(priority) {
  // A request for zero threads still gets one.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::run() {
  // Linux thread names hold at most 15 characters, so longer pool names are cut.
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  if (priority_ == PoolPriority::Background) {
    // On Linux the niceness is the calling thread's own when the id given is the thread's.
    const auto self = static_cast<id_t>(::gettid());
    // getpriority can legitimately return -1, so errno is cleared first and checked afterwards to
    // tell an error from that value.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, self);
    if (errno != 0 || ::setpriority(PRIO_PROCESS, self, now + kBackgroundNiceness) != 0) {
      log::warn(log::kShellTarget, "{} keeps the program's priority: {}", name_, std::strerror(errno));
    }
  }
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Reached only when stopping with an empty queue, so queued tasks drain before the threads
      // exit.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A throwing task is logged and the thread goes on to the next one.
    try {
      task();
    } catch (const std::exception& e) {
      log::error(log::kShellTarget, "{} task failed: {}", name_, e.what());
    } catch (...) {
      log::error(log::kShellTarget, "{} task failed", name_);
    }
  }
}

}  // namespace tv
