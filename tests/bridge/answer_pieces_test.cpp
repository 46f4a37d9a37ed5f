#include "bridge/answer_pieces.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <utility>

namespace tv {
namespace {

// The page's relay over answers of 8-byte pieces: it asks for the next piece of a long answer, or fetches a shelved
// one, only when the test lets it (`ask_all`, `fetch_all`), so that other answers can come meanwhile, and keeps the
// whole answers in the order it got them.
struct Relay {
  AnswerPieces answers{8};
  std::vector<std::string> pieces;                          // every reply, as sent
  std::vector<std::string> received;                        // whole answers, in the order they reached the page
  std::deque<std::pair<std::string, std::string>> asks;     // the next-piece messages not sent yet, each with its head
  std::deque<std::pair<std::string, std::string>> fetches;  // shelved answers not fetched yet: token, URL
  std::map<std::string, AnswerPieces::Body> shelf;          // URL -> body, as the listener keeps them
  std::vector<std::uint64_t> dropped;

  // Answers longer than 12 bytes go on the shelf.
  void with_outlet() {
    answers.set_outlet({.above = 12,
                        .shelve =
                            [this](std::uint64_t token, AnswerPieces::Body body) {
                              std::string url = "http://127.0.0.1:1/answer/t/" + std::to_string(token);
                              shelf[url] = std::move(body);
                              return url;
                            },
                        .drop = [this](std::uint64_t token) { dropped.push_back(token); }});
  }

  AnswerPieces::Send reply(std::string head = {}) {
    return [this, head](const std::string& text) { got(head, text); };
  }
  void got(const std::string& head, const std::string& text) {
    pieces.push_back(text);
    if (text.starts_with('@')) {
      auto colon = text.find(':');
      fetches.emplace_back(text.substr(1, colon - 1), text.substr(colon + 1));
    } else if (text.starts_with('+')) {
      auto colon = text.find(':');
      asks.emplace_back(text.substr(0, colon), head + text.substr(colon + 1));
    } else {
      received.push_back(text.starts_with('=') ? head + text.substr(1) : text);
    }
  }
  void ask_all() {
    while (!asks.empty()) {
      auto [message, head] = asks.front();
      asks.pop_front();
      ASSERT_TRUE(answers.relay_message(message, reply(head)));
    }
  }
  // Fetches every shelved answer: it reaches the page whole and the relay says so; or the fetch fails and the relay
  // asks for the answer in pieces.
  void fetch_all(bool ok) {
    while (!fetches.empty()) {
      auto [token, url] = fetches.front();
      fetches.pop_front();
      if (!ok) {
        ASSERT_TRUE(answers.relay_message("+" + token, reply()));
        continue;
      }
      ASSERT_TRUE(shelf.contains(url));
      received.push_back(*shelf[url]);
      std::string ack = "unset";
      ASSERT_TRUE(answers.relay_message("-" + token, [&](const std::string& text) { ack = text; }));
      EXPECT_EQ(ack, "");
    }
  }
};

const std::thread::id kMain = std::this_thread::get_id();
const std::thread::id kFiles{};  // any other thread

std::string long_answer(int id) { return std::to_string(id) + ",\"" + std::string(20, 'a' + id) + "\""; }

TEST(AnswerPieces, AnswersOfOneThreadKeepTheirOrderAndOtherThreadsGoOn) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::thread::id, std::string>> made;
    std::vector<std::string> before_asking;  // what the page holds before it asked for any piece
    std::vector<std::string> received;
  };
  const std::vector<Case> cases = {
      {"short answers go at once", {{kFiles, "1,1"}, {kMain, "2,2"}}, {"1,1", "2,2"}, {"1,1", "2,2"}},
      {"a short answer after a long one of its thread waits",
       {{kFiles, long_answer(1)}, {kFiles, "2,2"}},
       {},
       {long_answer(1), "2,2"}},
      {"another thread's answer passes the long one",
       {{kFiles, long_answer(1)}, {kMain, "2,2"}, {kFiles, "3,3"}},
       {"2,2"},
       {"2,2", long_answer(1), "3,3"}},
      {"long answers held behind a long one go one after another",
       {{kFiles, long_answer(1)}, {kFiles, long_answer(2)}, {kFiles, "3,3"}, {kMain, long_answer(4)}},
       {},
       {long_answer(1), long_answer(4), long_answer(2), "3,3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Relay relay;
    for (const auto& [queue, text] : c.made) relay.answers.answer(queue, text, relay.reply());
    EXPECT_EQ(relay.received, c.before_asking);
    relay.ask_all();
    EXPECT_EQ(relay.received, c.received);
  }
}

TEST(AnswerPieces, PiecesNeverSplitACharacter) {
  Relay relay;
  const std::string text = "5,\"\u266a\u266a\u266a\U0001F3B7\u266a\u00e9\U0001F3B7\U0001F3B7\u266ax\u266a\u266a\"";
  relay.answers.answer(kMain, text, relay.reply());
  relay.ask_all();
  EXPECT_EQ(relay.received, std::vector<std::string>{text});
  ASSERT_GT(relay.pieces.size(), 3u);
  for (const auto& piece : relay.pieces) {
    std::string body = piece.substr(piece.starts_with('+') ? piece.find(':') + 1 : 1);
    ASSERT_FALSE(body.empty()) << piece;
    EXPECT_NE(static_cast<unsigned char>(body.front()) & 0xC0, 0x80) << piece;
  }
}

TEST(AnswerPieces, OtherMessagesAndGoneAnswers) {
  Relay relay;
  EXPECT_FALSE(relay.answers.relay_message(R"({"cmd":"greet"})", relay.reply()));
  relay.answers.answer(kFiles, long_answer(1), relay.reply());
  relay.answers.answer(kFiles, "2,2", relay.reply());
  relay.answers.clear();  // the page went away: its long answer and the one held behind it are dropped
  for (const char* message : {"+1", "+99", "+", "+1x", "-1", "-"}) {
    std::string reply;
    EXPECT_TRUE(relay.answers.relay_message(message, [&](const std::string& text) { reply = text; })) << message;
    EXPECT_EQ(reply, "!") << message;
  }
  relay.answers.answer(kFiles, "3,3", relay.reply());
  EXPECT_EQ(relay.received, std::vector<std::string>{"3,3"});
}

// Long answers on the shelf: the reply names where to fetch them, their queue waits until the page has them (or,
// when the fetch failed, until their last piece went), and each shelved body is dropped once it is no longer wanted.
TEST(AnswerPieces, LongAnswersWaitOnTheShelfAndComeInPiecesWhenTheFetchFails) {
  std::thread worker([] {});
  const std::thread::id kWorker = worker.get_id();
  worker.join();
  for (bool fetched : {true, false}) {
    SCOPED_TRACE(fetched ? "fetched" : "the fetch failed");
    Relay relay;
    relay.with_outlet();
    relay.answers.answer(kFiles, long_answer(1), relay.reply());
    relay.answers.answer(kFiles, "2,2", relay.reply());
    relay.answers.answer(kMain, long_answer(3), relay.reply());
    relay.answers.answer(kWorker, "4,4", relay.reply());
    EXPECT_EQ(relay.received, std::vector<std::string>{"4,4"});
    ASSERT_EQ(relay.fetches.size(), 2u);
    EXPECT_EQ(relay.pieces.front(), "@1:http://127.0.0.1:1/answer/t/1");
    relay.fetch_all(fetched);
    relay.ask_all();
    EXPECT_EQ(relay.received, (std::vector<std::string>{"4,4", long_answer(1), "2,2", long_answer(3)}));
    EXPECT_EQ(relay.dropped, (std::vector<std::uint64_t>{1, 2}));
  }

  Relay relay;
  relay.with_outlet();
  relay.answers.answer(kFiles, long_answer(1), relay.reply());
  relay.answers.clear();  // the page went away before it fetched the answer
  EXPECT_EQ(relay.dropped, std::vector<std::uint64_t>{1});
  relay.fetch_all(false);
  EXPECT_EQ(relay.pieces.back(), "!");
}

}  // namespace
}  // namespace tv
