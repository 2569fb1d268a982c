#pragma once
// The bounded channel between the frame timer and the frame writer. A send waits
// only as long as it is told to, so the timer can look at its stop flag while
// FFmpeg is not reading; either side going away closes the channel.
#include "recorder/frame_handling.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace vantelor {

class FrameQueue {
 public:
  explicit FrameQueue(std::size_t capacity) : capacity_(capacity) {}

  enum class SendResult { Sent, TimedOut, Closed };

  SendResult send_for(SharedFrame frame, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!space_.wait_for(lock, timeout, [&] { return receiver_gone_ || items_.size() < capacity_; })) {
      return SendResult::TimedOut;
    }
    if (receiver_gone_) return SendResult::Closed;
    items_.push_back(std::move(frame));
    ready_.notify_one();
    return SendResult::Sent;
  }

  // The next frame, waiting while empty; nothing once the sender is gone and it is drained.
  std::optional<SharedFrame> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return sender_gone_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    SharedFrame frame = std::move(items_.front());
    items_.pop_front();
    space_.notify_one();
    return frame;
  }

  void close_sender() {
    std::lock_guard lock(mutex_);
    sender_gone_ = true;
    ready_.notify_all();
  }
  void close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_gone_ = true;
    items_.clear();
    space_.notify_all();
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable ready_;
  std::deque<SharedFrame> items_;  // guarded by mutex_
  bool sender_gone_ = false;       // guarded by mutex_
  bool receiver_gone_ = false;     // guarded by mutex_
};

}  // namespace vantelor
