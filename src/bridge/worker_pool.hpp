#pragma once
// A fixed set of named worker threads that run posted tasks in the order posted. With one thread it is a serial
// queue. The destructor lets the queued tasks finish, then joins. A background pool's threads run at a lower CPU
// priority than the rest of the program: long work there (a folder analysis) gives way to the window's threads when
// the machine is busy rather than sharing a core with them evenly.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv {

// The niceness a background pool's threads add to the program's own.
inline constexpr int kBackgroundNiceness = 10;

enum class PoolPriority { Normal, Background };

class WorkerPool {
 public:
  WorkerPool(std::size_t threads, std::string name, PoolPriority priority = PoolPriority::Normal);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> task);
  std::size_t size() const { return threads_.size(); }

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::string name_;
  PoolPriority priority_;
  std::vector<std::thread> threads_;
};

}  // namespace tv
