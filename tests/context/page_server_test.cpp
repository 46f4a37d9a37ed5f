#include "context/page_server.hpp"

#include <gtest/gtest.h>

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
  // Waits for `count` handed tasks and runs them on the calling thread.
  void run(std::size_t count) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return tasks_.size() >= count; });
    auto tasks = std::move(tasks_);
    lock.unlock();
    for (auto& task : tasks) task();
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

TEST(PageServer, UnpacksOffTheCallersThreadAndAnswersEachRequestThroughTheOwner) {
  const char* paths[] = {"/index.html", "/assets/site.css", "/no/such/page", "/html_embedded_images/backdrop.webp"};
  Owner owner;
  std::vector<std::optional<tv::PageResponse>> answers(std::size(paths));
  std::vector<int> calls(std::size(paths), 0);
  {
    tv::PageServer server(fixture_page, owner.hand_over());
    for (std::size_t i = 0; i < std::size(paths); ++i) {
      server.serve(paths[i], [&, i](std::optional<tv::PageResponse> response) {
        ++calls[i];
        answers[i] = std::move(response);
      });
    }
    owner.run(std::size(paths));
  }
  for (auto from : owner.handed_from()) EXPECT_NE(from, std::this_thread::get_id());
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(calls[i], 1);
    auto expected = tv::serve_page_request(fixture_page, paths[i]);
    ASSERT_TRUE(answers[i].has_value());
    EXPECT_EQ(answers[i]->key, expected->key);
    EXPECT_EQ(answers[i]->content_type, expected->content_type);
    EXPECT_EQ(answers[i]->bytes, expected->bytes);
  }
}

TEST(PageServer, AnswersNothingWhenThePageCannotBeUnpacked) {
  static const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x01, 0x02};
  static const tv::AssetEntry entries[] = {{"/index.html", garbage, sizeof garbage}};
  static const std::uint32_t displacements[] = {1};
  const tv::AssetTable table{entries, 1, displacements, 1};
  Owner owner;
  int calls = 0;
  bool empty_answer = false;
  {
    tv::PageServer server(table, owner.hand_over());
    server.serve("/", [&](std::optional<tv::PageResponse> response) {
      ++calls;
      empty_answer = !response.has_value();
    });
    owner.run(1);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(empty_answer);
}

}  // namespace
