#pragma once
// A value behind a mutex that remembers a holder that threw: from then on every taker gets the poisoned text,
// never the value and never a crash.
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "common/result.hpp"

namespace tv::midi_input {

template <class T>
class Guarded {
 public:
  explicit Guarded(std::string poisoned_text) : poisoned_text_(std::move(poisoned_text)) {}

  // Runs fn(value) under the lock. Answers fn's result, or the poisoned text when the lock is (or becomes) poisoned.
  template <class F>
  auto with(F&& fn) {
    using R = std::invoke_result_t<F, T&>;
    using Out = std::conditional_t<std::is_void_v<R>, Unit, R>;
    std::lock_guard lock(mutex_);
    if (poisoned_) return Result<Out>(fail(poisoned_text_));
    try {
      if constexpr (std::is_void_v<R>) {
        std::forward<F>(fn)(value_);
        return Result<Out>(Unit{});
      } else {
        return Result<Out>(std::forward<F>(fn)(value_));
      }
    } catch (...) {
      poisoned_ = true;
      return Result<Out>(fail(poisoned_text_));
    }
  }

  const std::string& poisoned_text() const { return poisoned_text_; }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
  std::string poisoned_text_;
};

}  // namespace tv::midi_input
