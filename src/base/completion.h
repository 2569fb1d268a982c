#pragma once
// A one-time "it is done" between threads: the waiter wakes the moment it is set,
// or gives up at its own time limit. Nothing is polled.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantelor {

class Completion {
 public:
  void set() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
  }
  bool is_set() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  // True once set; false when the limit passed first.
  template <class Rep, class Period>
  bool wait_for(std::chrono::duration<Rep, Period> limit) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return done_; });
  }
  void reset() {
    std::lock_guard lock(mutex_);
    done_ = false;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  bool done_ = false;  // guarded by mutex_
};

}  // namespace vantelor
