/*
 * Each call holds the one mutex, so a find racing a drop returns either the whole shared body or
 * null; put replaces any body already under that id.
 */
#include "assets/answer_shelf.hpp"

namespace tv::assets {

void AnswerShelf::put(std::uint64_t id, Body body) {
  std::lock_guard lock(mutex_);
  bodies_[id] = std::move(body);
}

AnswerShelf::Body AnswerShelf::find(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(id);
  return it == bodies_.end() ? nullptr : it->second;
}

void AnswerShelf::drop(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  bodies_.erase(id);
}

}  // namespace tv::assets
