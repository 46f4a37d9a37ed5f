// One program per user and data folder: the name is taken once, a later start reaches the owner and asks it to
// raise its window, and the name is free again once the owner is gone.
#include "common/single_instance.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <random>

namespace {

using namespace tv::single_instance;

std::string fresh_name() { return socket_name("/tmp/tv-instance-test-" + std::to_string(std::random_device{}())); }

TEST(SingleInstance, ASecondClaimFindsTheOwnerAndReachesIt) {
  const std::string name = fresh_name();
  auto first = claim(name);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_GE(first->listen_fd, 0);
  EXPECT_FALSE(first->other_runs);

  auto second = claim(name);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(second->other_runs);
  EXPECT_EQ(second->listen_fd, -1);

  auto asked = std::async(std::launch::async, [&] { return ask_to_raise(name); });
  EXPECT_TRUE(take_request(first->listen_fd));
  auto answer = asked.get();
  EXPECT_TRUE(answer.ok()) << answer.error();

  ::close(first->listen_fd);
  auto after = claim(name);
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after->other_runs) << "the name is free once its owner has gone";
  ::close(after->listen_fd);
  EXPECT_FALSE(ask_to_raise(name).ok()) << "nobody to ask";
}

TEST(SingleInstance, NamesDifferByDataFolderAndUser) {
  EXPECT_EQ(socket_name("/home/a/.local/share/com.tovalune.app"), socket_name("/home/a/.local/share/com.tovalune.app"));
  EXPECT_NE(socket_name("/home/a/.local/share/com.tovalune.app"), socket_name("/home/b/.local/share/com.tovalune.app"));
  EXPECT_NE(socket_name("/x").find("-" + std::to_string(::getuid()) + "-"), std::string::npos);
}

}  // namespace
