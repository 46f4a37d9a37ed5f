#include "assets/answer_shelf.hpp"

namespace tv::assets {

void AnswerShelf::put(std::uint64_t id, Body body) {
  std::lock_guard lock(mutex_);
  bodies_[id] = std::move(body);
}

AnswerShelf::Body AnswerShelf::take(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(id);
  if (it == bodies_.end()) return nullptr;
  Body body = std::move(it->second);
  bodies_.erase(it);
  return body;
}

void AnswerShelf::drop(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  bodies_.erase(id);
}

}  // namespace tv::assets
