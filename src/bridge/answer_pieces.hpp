#pragma once
// Answers on their way back to the page as the replies of its messages. One reply is handed over whole by the main
// thread, which answers nothing else meanwhile, and a long one holds it for milliseconds; so a long answer goes
// another way. With an outlet (the loopback listener's shelf), it is put there and the reply only tells the page where
// to fetch it, "@<token>:<url>": the body then reaches the page without the main thread, and the page's relay says
// when it has it ("-<token>"). Without one, or when that fetch fails, it goes in pieces, each the reply of a message of
// the page's relay of its own ("+<token>" asks for the next piece), and the main thread answers other calls between
// them. The answers made on one thread (one queue: inline calls on the main thread, each worker of the dispatcher)
// keep their order: one made after a long answer of its thread waits until the page has the long one. Answers of
// other threads go on. Used from one thread only (the GTK main thread).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace tv {

inline constexpr std::size_t kAnswerPieceBytes = 256 * 1024;
// Longer answers go through the outlet when there is one: those that would otherwise need pieces. A fetch takes the
// page longer than one reply of the same size (several milliseconds more on the page's thread and its network
// delivery), which for an answer of one piece (a folder analysis of some 150 KB) costs more than it saves.
inline constexpr std::size_t kAnswerOutletBytes = kAnswerPieceBytes;

class AnswerPieces {
 public:
  // The reply of one message of the page.
  using Send = std::function<void(const std::string& text)>;
  using Body = std::shared_ptr<const std::string>;

  // Where long answers wait for the page to fetch them.
  struct Outlet {
    std::size_t above = kAnswerOutletBytes;                  // answers longer than this go there
    std::function<std::string(std::uint64_t, Body)> shelve;  // keeps the body under the token; answers its URL
    std::function<void(std::uint64_t)> drop;                 // the body is no longer wanted
  };

  explicit AnswerPieces(std::size_t piece_bytes = kAnswerPieceBytes) : piece_bytes_(piece_bytes) {}

  void set_outlet(Outlet outlet) { outlet_ = std::move(outlet); }

  // Sends `text`, an answer made on the thread `queue`, now or once the long answer of that thread before it is
  // through. A text longer than the outlet's bound goes as "@<token>:<url>"; otherwise one longer than a piece goes
  // as its first piece, "+<token>:<piece>".
  void answer(std::thread::id queue, std::string text, Send send);

  // A message of the page's relay about a long answer, answered through `send`; true when `message` was one:
  // - "+<token>" asks for the next piece (the first one after a fetch that failed): "+<token>:<piece>" while more
  //   follows, "=<piece>" for the last one;
  // - "-<token>": the page fetched the answer whole; the reply is empty;
  // - either with a token that is not known (the answer was dropped by `clear`): "!".
  // Any other message: false.
  bool relay_message(std::string_view message, const Send& send);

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
    Body text;
    std::size_t at = 0;
    bool shelved = false;
  };

  void start(std::thread::id queue, std::string text, const Send& send);
  std::string take_piece(Long& answer) const;
  // The long answer is through: the answers held behind it go on.
  void finish(std::unordered_map<std::uint64_t, Long>::iterator it);

  std::size_t piece_bytes_;
  Outlet outlet_;
  std::map<std::thread::id, Queue> queues_;
  std::unordered_map<std::uint64_t, Long> long_;
  std::uint64_t next_token_ = 1;
};

}  // namespace tv
