#pragma once
// Answers of the page's calls too long to go back as a message reply: each waits here under a number until the page
// has fetched it from the loopback listener, whole or in byte ranges; the answer that sends its last byte takes it off.
// Any thread may use it: the window's thread shelves and drops, the listener's connection threads read and drop.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tv::assets {

class AnswerShelf {
 public:
  using Body = std::shared_ptr<const std::string>;

  void put(std::uint64_t id, Body body);
  // The body shelved under `id`, left on the shelf; null when there is none (never shelved, or dropped).
  Body find(std::uint64_t id);
  void drop(std::uint64_t id);

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Body> bodies_;
};

}  // namespace tv::assets
