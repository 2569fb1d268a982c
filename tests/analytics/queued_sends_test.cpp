#include "analytics/queued_sends.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(QueuedSends, ClaimsOnceReleasesForRetryAndForgetsTheOldest) {
  QueuedSends sends(2);
  EXPECT_TRUE(sends.claim("a"));
  EXPECT_FALSE(sends.claim("a"));
  sends.release("a");
  EXPECT_TRUE(sends.claim("a"));
  EXPECT_TRUE(sends.claim("b"));
  EXPECT_TRUE(sends.claim("c"));  // "a" is forgotten past the limit
  EXPECT_TRUE(sends.claim("a"));
  EXPECT_FALSE(sends.claim("c"));
  sends.release("never-claimed");
}

}  // namespace
}  // namespace vantelor
