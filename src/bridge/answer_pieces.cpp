/*
 * Keeps one queue for each answering thread and a table of long answers under increasing tokens.
 * `answer` sends a short answer at once, holds it while its queue is busy, or lets `start` record
 * it as a long answer, either shelved or cut into pieces. relay_message hands out the next pieces
 * or ends an answer, and `finish` then starts the answers held behind it, in order.
 */
#include "bridge/answer_pieces.hpp"

#include <algorithm>
#include <charconv>

#include "common/log.hpp"

namespace tv {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void AnswerPieces::answer(std::thread::id queue, std::string text, Send send) {
  Queue& line = queues_[queue];
  // While a long answer of the thread is pending, every later answer waits behind it, short ones
  // included.
  if (line.busy) {
    line.held.push_back(Held{std::move(text), std::move(send)});
    return;
  }
  start(queue, std::move(text), send);
}

void AnswerPieces::start(std::thread::id queue, std::string text, const Send& send) {
  // The outlet is checked first. With both bounds at 256 KiB, a 300 KiB answer is shelved, a 100
  // KiB one is sent whole, and with no outlet the 300 KiB one goes in pieces.
  const bool shelve = outlet_.shelve && text.size() > outlet_.above;
  if (!shelve && text.size() <= piece_bytes_) {
    send(text);
    return;
  }
  std::uint64_t token = next_token_++;
  Long& answer = long_[token] =
      Long{.queue = queue, .text = std::make_shared<const std::string>(std::move(text)), .shelved = shelve};
  queues_[queue].busy = true;
  if (shelve) {
    // The Long entry keeps the text, so the page can still ask for pieces with "+" if its fetch
    // fails.
    send("@" + std::to_string(token) + ":" + outlet_.shelve(token, answer.text));
  } else {
    send("+" + std::to_string(token) + ":" + take_piece(answer));
  }
}

// The next piece; it ends before a byte that continues a UTF-8 character, as each piece becomes a text of its own.
std::string AnswerPieces::take_piece(Long& answer) const {
  const std::string& text = *answer.text;
  std::size_t end = std::min(text.size(), answer.at + piece_bytes_);
  while (end < text.size() && end > answer.at + 1 && continues_character(text[end])) --end;
  std::string piece = text.substr(answer.at, end - answer.at);
  answer.at = end;
  return piece;
}

bool AnswerPieces::relay_message(std::string_view message, const Send& send) {
  if (!message.starts_with('+') && !message.starts_with('-')) return false;
  std::uint64_t token = 0;
  auto [end, error] = std::from_chars(message.data() + 1, message.data() + message.size(), token);
  // The token must take up the whole rest of the message, so "+12x" counts as unknown.
  auto it = error == std::errc() && end == message.data() + message.size() ? long_.find(token) : long_.end();
  if (it == long_.end()) {
    log::warn(log::kShellTarget, "the page asked about an answer that is gone ({})", message);
    send("!");
    return true;
  }
  Long& answer = it->second;
  if (message.starts_with('-')) {
    send("");
    finish(it);
    return true;
  }
  std::string piece = take_piece(answer);
  if (answer.at < answer.text->size()) {
    send("+" + std::to_string(token) + ":" + piece);
    return true;
  }
  send("=" + piece);
  finish(it);
  return true;
}

void AnswerPieces::finish(std::unordered_map<std::uint64_t, Long>::iterator it) {
  const std::thread::id queue = it->second.queue;
  if (it->second.shelved && outlet_.drop) outlet_.drop(it->first);
  long_.erase(it);
  Queue& line = queues_[queue];
  line.busy = false;
  // Stops as soon as a held answer starts a long one and makes the queue busy again; the rest keep
  // waiting for that one.
  while (!line.busy && !line.held.empty()) {
    Held next = std::move(line.held.front());
    line.held.pop_front();
    start(queue, std::move(next.text), next.send);
  }
}

void AnswerPieces::clear() {
  if (outlet_.drop) {
    for (const auto& [token, answer] : long_) {
      if (answer.shelved) outlet_.drop(token);
    }
  }
  // Held answers are dropped without their Send ever being called.
  queues_.clear();
  long_.clear();
}

}  // namespace tv
