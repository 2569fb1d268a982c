#pragma once
// A timer clock that moves only when the test moves it. A thread waiting on it
// wakes when the time reaches the end of its wait, or when it is nudged (to look at
// a stop flag). Such a thread is at rest when it waits for a time that has not come:
// it has done all there was to do at this time, so a test that waits for the rest
// can look at the outcome without depending on how fast the machine runs.
#include "recorder/timer_clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vantelor::test {

class ManualClock final : public TimerClock {
 public:
  Clock::time_point now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleep_for(Clock::duration d) override {
    std::unique_lock lock(mutex_);
    wait_for_time(lock, now_ + d);
  }
  // Nothing else runs on a manual clock: giving up the slice waits for the time to move.
  void yield() override {
    std::unique_lock lock(mutex_);
    wait_for_time(lock, now_ + Clock::duration(1));
  }

  void advance_to(Clock::time_point t) {
    std::lock_guard lock(mutex_);
    if (t > now_) now_ = t;
    woken();
  }
  // Wakes every waiter early, as if its wait had ended.
  void nudge() {
    std::lock_guard lock(mutex_);
    ++nudges_;
    woken();
  }
  // True once a thread waits for a time that has not come; the limit only bounds a hang.
  bool wait_for_rest(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return resting_ > 0; });
  }

 private:
  void wait_for_time(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
    const std::uint64_t nudges = nudges_;
    while (now_ < until && nudges_ == nudges) {
      const std::uint64_t epoch = epoch_;
      ++resting_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return epoch_ != epoch; });
    }
  }
  // Every waiter wakes and counts itself at rest again only if it must wait on.
  void woken() {
    ++epoch_;
    resting_ = 0;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);  // guarded by mutex_
  std::uint64_t epoch_ = 0;    // guarded by mutex_
  std::uint64_t nudges_ = 0;   // guarded by mutex_
  int resting_ = 0;            // guarded by mutex_
};

}  // namespace vantelor::test
