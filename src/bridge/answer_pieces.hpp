#pragma once
// Answers on their way back to the page as the replies of its messages. One reply is handed over whole by the main
// thread, which answers nothing else meanwhile; so a long answer goes in pieces, each the reply of a message of the
// page's relay of its own ("+<token>" asks for the next piece), and the main thread answers other calls between
// them. The answers made on one thread (one queue: inline calls on the main thread, each worker of the dispatcher)
// keep their order: one made after a long answer of its thread waits until the long answer's last piece has gone.
// Answers of other threads go on. Used from one thread only (the GTK main thread).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace tv {

inline constexpr std::size_t kAnswerPieceBytes = 256 * 1024;

class AnswerPieces {
 public:
  // The reply of one message of the page.
  using Send = std::function<void(const std::string& text)>;

  explicit AnswerPieces(std::size_t piece_bytes = kAnswerPieceBytes) : piece_bytes_(piece_bytes) {}

  // Sends `text`, an answer made on the thread `queue`, now or once the long answer of that thread before it is
  // through. A text longer than a piece goes as its first piece, "+<token>:<piece>".
  void answer(std::thread::id queue, std::string text, Send send);

  // When `message` asks for the next piece of a long answer ("+<token>"), sends it through `send` and answers
  // true: "+<token>:<piece>" while more follows, "=<piece>" for the last one, "!" for a token that is not known
  // (the answer was dropped by `clear`). Any other message: false.
  bool next_piece(std::string_view message, const Send& send);

  // The page is gone: its long answers and the answers held behind them are dropped.
  void clear();

 private:
  struct Held {
    std::string text;
    Send send;
  };
  struct Queue {
    bool busy = false;  // a long answer of the thread is on its way
    std::deque<Held> held;
  };
  struct Long {
    std::thread::id queue;
    std::string text;
    std::size_t at = 0;
  };

  void start(std::thread::id queue, std::string text, const Send& send);
  std::string take_piece(Long& answer) const;

  std::size_t piece_bytes_;
  std::map<std::thread::id, Queue> queues_;
  std::unordered_map<std::uint64_t, Long> long_;
  std::uint64_t next_token_ = 1;
};

}  // namespace tv
