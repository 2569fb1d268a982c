#include "base/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DrainsThenReportsTheSendersGoneAndRefusesSendsWithoutAReceiver) {
  auto [sender, receiver] = make_channel<std::string>();
  EXPECT_TRUE(sender.try_send("a"));
  sender.reset();
  EXPECT_EQ(receiver.recv_for(10ms).value, "a");
  EXPECT_EQ(receiver.recv_for(10ms).status, RecvStatus::Disconnected);

  auto [bounded, bounded_receiver] = make_channel<int>(1);
  EXPECT_TRUE(bounded.try_send(1));
  EXPECT_FALSE(bounded.try_send(2));  // full
  bounded_receiver.reset();
  EXPECT_FALSE(bounded.try_send(3));  // nobody left to receive
}

// The sending thread answers and lets go first, as the recorders' start
// handshake does; the receiver then holds the last reference, and letting go
// of it must not destroy the lock it still holds (the thread run sees that).
TEST(Channel, AReceiverLeftLastLetsGoCleanly) {
  for (int i = 0; i < 50; ++i) {
    auto [sender, receiver] = make_channel<int>();
    std::thread answer([s = std::move(sender)]() mutable {
      s.try_send(7);
      s.reset();
    });
    EXPECT_EQ(receiver.recv_for(1s).value, 7);
    answer.join();
    receiver.reset();
    EXPECT_FALSE(receiver);
  }
}

}  // namespace
}  // namespace vantelor
