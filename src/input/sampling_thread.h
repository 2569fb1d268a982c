#pragma once
// The thread both input trackers sample on: one tick, then a wait of the interval
// after the tick's own work, until stop(). Stopping wakes the wait at once, so a
// stop never waits out an interval. The destructor stops and joins.
#include "base/outcome.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vantelor {

class SamplingThread {
 public:
  SamplingThread() = default;
  ~SamplingThread() { stop(); }
  SamplingThread(const SamplingThread&) = delete;
  SamplingThread& operator=(const SamplingThread&) = delete;

  // Runs `tick` at once and then after every `interval`; `on_end` runs on the
  // thread after the last tick. Fails with "failed to spawn thread: ..." when the
  // system has no thread to give.
  Status start(std::chrono::milliseconds interval, std::function<void()> tick, std::function<void()> on_end);

  // Ends the loop and joins it. Fails with the description of an exception that
  // ended the thread early; succeeds when it ended normally or never ran.
  Status stop();

  bool running() const;

 private:
  void loop(std::chrono::milliseconds interval, const std::function<void()>& tick, const std::function<void()>& on_end);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_requested_ = false;        // guarded by mutex_
  std::optional<std::string> failure_; // guarded by mutex_
  std::thread thread_;                 // caller's thread only
};

}  // namespace vantelor
