#include "context/page_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern const tv::AssetTable fixture_page;

namespace {

// The window's thread as the server sees it: handed tasks wait here until the test runs them.
class Owner {
 public:
  tv::PageServer::ToOwner hand_over() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      handed_from_.push_back(std::this_thread::get_id());
      tasks_.push_back(std::move(task));
      wake_.notify_all();
    };
  }
  // Runs handed tasks on the calling thread until `done` holds.
  void run_until(const std::function<bool()>& done) {
    while (!done()) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !tasks_.empty(); });
      auto tasks = std::move(tasks_);
      tasks_.clear();
      lock.unlock();
      for (auto& task : tasks) task();
    }
  }
  std::deque<std::thread::id> handed_from() {
    std::lock_guard lock(mutex_);
    return handed_from_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::deque<std::thread::id> handed_from_;
};

struct Answered {
  int calls = 0;
  std::optional<tv::PageFile> file;
};

// Serves every path and runs the owner's tasks until each has its answer.
std::vector<Answered> serve_all(tv::PageServer& server, Owner& owner, const std::vector<std::string>& paths) {
  std::vector<Answered> answers(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    server.serve(paths[i], [&answers, i](std::optional<tv::PageFile> file) {
      ++answers[i].calls;
      answers[i].file = std::move(file);
    });
  }
  owner.run_until(
      [&] { return std::all_of(answers.begin(), answers.end(), [](const Answered& a) { return a.calls > 0; }); });
  return answers;
}

const std::vector<std::string> kPaths = {"/index.html", "/assets/site.css", "/no/such/page", "/help/",
                                         "/html_embedded_images/backdrop.webp"};

void expect_page_answers(const std::vector<Answered>& answers) {
  for (std::size_t i = 0; i < kPaths.size(); ++i) {
    SCOPED_TRACE(kPaths[i]);
    EXPECT_EQ(answers[i].calls, 1);
    auto expected = tv::serve_page_request(fixture_page, kPaths[i]);
    ASSERT_TRUE(answers[i].file.has_value());
    EXPECT_EQ(answers[i].file->key, expected->key);
    EXPECT_EQ(answers[i].file->content_type, expected->content_type);
    EXPECT_EQ(*answers[i].file->bytes, expected->bytes);
  }
}

TEST(PageServer, UnpacksOffTheCallersThreadAndAnswersEachRequestThroughTheOwner) {
  Owner owner;
  std::vector<Answered> answers;
  {
    tv::PageServer server(fixture_page, owner.hand_over(), {.unpack_ahead = false});
    answers = serve_all(server, owner, kPaths);
  }
  EXPECT_EQ(owner.handed_from().size(), kPaths.size());
  for (auto from : owner.handed_from()) EXPECT_NE(from, std::this_thread::get_id());
  expect_page_answers(answers);
}

// A file unpacked once is answered again at once, on the caller's thread, from the same bytes: a reload of the page
// neither waits for the workers nor copies its files.
TEST(PageServer, AnswersAnUnpackedFileAtOnceFromTheSameBytes) {
  Owner owner;
  tv::PageServer server(fixture_page, owner.hand_over(), {.unpack_ahead = false});
  auto first = serve_all(server, owner, kPaths);
  const std::size_t handed = owner.handed_from().size();
  auto again = serve_all(server, owner, kPaths);
  EXPECT_EQ(owner.handed_from().size(), handed);
  expect_page_answers(again);
  for (std::size_t i = 0; i < kPaths.size(); ++i) EXPECT_EQ(again[i].file->bytes, first[i].file->bytes) << kPaths[i];
}

// Requests that come while the files are being unpacked ahead get the same answers, each exactly once, whichever way
// they are answered.
TEST(PageServer, AnswersAlikeWhileUnpackingAhead) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Owner owner;
    tv::PageServer server(fixture_page, owner.hand_over());
    expect_page_answers(serve_all(server, owner, kPaths));
  }
}

TEST(PageServer, AnswersNothingWhenThePageCannotBeUnpacked) {
  static const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x01, 0x02};
  static const tv::AssetEntry entries[] = {{"/index.html", garbage, sizeof garbage}};
  static const std::uint32_t displacements[] = {1};
  const tv::AssetTable table{entries, 1, displacements, 1};
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "unpacked ahead" : "unpacked on request");
    Owner owner;
    tv::PageServer server(table, owner.hand_over(), {.unpack_ahead = ahead});
    auto answers = serve_all(server, owner, {"/", "/"});
    for (const auto& a : answers) {
      EXPECT_EQ(a.calls, 1);
      EXPECT_FALSE(a.file.has_value());
    }
  }
}

}  // namespace
