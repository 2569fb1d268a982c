#include "recorder/recording_priority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <optional>
#include <thread>

namespace vantelor {
namespace {

// The raise is the capture thread's alone, and the helpers it starts afterwards
// take it with them; the thread that started the capture keeps its own.
TEST(RecordingPriority, RaisedThreadAndItsHelpersOnlyNotItsStarter) {
  const int own = ::getpriority(PRIO_PROCESS, 0);
  std::optional<int> raised, helper;
  std::thread capture([&] {
    raised = raise_thread_for_recording();
    std::thread([&] { helper = process_nice(0); }).join();
  });
  capture.join();
  ASSERT_TRUE(raised);
  if (*raised != kRecorderNice) GTEST_SKIP() << "this user may not raise a priority (nice stays " << *raised << ")";
  EXPECT_EQ(helper, kRecorderNice);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), own);
}

}  // namespace
}  // namespace vantelor
