#pragma once
// The frame timer's view of time: where it reads the hour and how it waits. A
// recording runs on the steady clock; the timer's tests move a clock of their own
// by hand, so its pacing rules are checked without depending on the machine's speed.
#include <chrono>
#include <memory>
#include <thread>

namespace vantelor {

using Clock = std::chrono::steady_clock;

class TimerClock {
 public:
  virtual ~TimerClock() = default;
  virtual Clock::time_point now() = 0;
  virtual void sleep_for(Clock::duration d) = 0;
  // Gives up the rest of the time slice.
  virtual void yield() = 0;
};

class SteadyTimerClock final : public TimerClock {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void sleep_for(Clock::duration d) override { std::this_thread::sleep_for(d); }
  void yield() override { std::this_thread::yield(); }
};

inline std::shared_ptr<TimerClock> steady_timer_clock() {
  static const std::shared_ptr<TimerClock> clock = std::make_shared<SteadyTimerClock>();
  return clock;
}

}  // namespace vantelor
