#include "input/sampling_thread.h"

#include <system_error>
#include <utility>

namespace vantelor {

Status SamplingThread::start(std::chrono::milliseconds interval, std::function<void()> tick,
                             std::function<void()> on_end) {
  stop();
  {
    std::lock_guard lock(mutex_);
    stop_requested_ = false;
    failure_.reset();
  }
  try {
    thread_ = std::thread([this, interval, tick = std::move(tick), on_end = std::move(on_end)] {
      loop(interval, tick, on_end);
    });
  } catch (const std::system_error& e) {
    return fail(std::string("failed to spawn thread: ") + e.what());
  }
  return done();
}

void SamplingThread::loop(std::chrono::milliseconds interval, const std::function<void()>& tick,
                          const std::function<void()>& on_end) {
  try {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_requested_) break;
      }
      tick();
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, interval, [&] { return stop_requested_; })) break;
    }
  } catch (const std::exception& e) {
    std::lock_guard lock(mutex_);
    failure_ = e.what();
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = "unknown exception";
  }
  if (on_end) on_end();
}

Status SamplingThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_requested_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  std::optional<std::string> failure = std::exchange(failure_, std::nullopt);
  if (failure) return fail(std::move(*failure));
  return done();
}

bool SamplingThread::running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !stop_requested_;
}

}  // namespace vantelor
