#include "session/saving_progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vantelor {
namespace {

TEST(DrainProgress, MovesWithinTheEncodingStepAndNeverReachesItsEnd) {
  struct Case {
    std::uint64_t written, expected;
    int progress;
  };
  for (const Case& c : std::vector<Case>{{0, 600, 10}, {300, 600, 30}, {599, 600, 49}, {600, 600, 49},
                                         // a count past the frames due (the stop's own last frame)
                                         {700, 600, 49}, {5, 0, 10}}) {
    EXPECT_EQ(drain_progress_percent(c.written, c.expected), c.progress) << c.written << " of " << c.expected;
  }
}

TEST(DrainProgress, TheWatchReportsEachRiseUntilItEnds) {
  std::atomic<std::uint64_t> written{0};
  std::mutex mutex;
  std::vector<std::pair<int, int>> reports;
  {
    DrainProgressWatch watch(
        100, [&] { return written.load(); },
        [&](int progress, int overall) {
          std::lock_guard lock(mutex);
          reports.emplace_back(progress, overall);
        },
        std::chrono::milliseconds(1));
    written = 50;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (!reports.empty()) break;
      }
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "no report";
      std::this_thread::yield();
    }
  }
  const std::size_t seen = reports.size();
  written = 100;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Once ended, it sends nothing; and it never repeated a value.
  ASSERT_EQ(reports.size(), seen);
  ASSERT_EQ(seen, 1u);
  EXPECT_EQ(reports[0], std::make_pair(30, 15));
}

TEST(DrainProgress, NothingToWatchWithoutAKnownLength) {
  bool reported = false;
  {
    DrainProgressWatch watch(0, [] { return std::uint64_t{10}; }, [&](int, int) { reported = true; },
                             std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace vantelor
