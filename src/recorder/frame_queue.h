#pragma once
// The bounded channel between the frame timer and the frame writer. A send waits
// only as long as it is told to, so the timer can look at its stop flag while
// FFmpeg is not reading; either side going away closes the channel.
//
// It is bounded twice: in entries, and in the bytes of the distinct frames it
// holds. Repeats of one frame cost an entry and no bytes. The entry bound is about
// a second of frames, so a stop never waits for more than that of backlog; the
// byte bound keeps a slow encoder's backlog of distinct 4K frames small.
#include "recorder/frame_handling.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <deque>
#include <mutex>
#include <optional>

namespace vantelor {

inline constexpr std::uint64_t kFrameQueueByteCeiling = std::uint64_t{256} << 20;

// About one second of frames, and room for two at the lowest rates.
inline std::size_t frame_queue_entry_bound(std::uint32_t fps) { return std::max<std::size_t>(fps, 2); }

// A recording holds less: behind a slow encoder the queue then fills with repeats,
// which cost no memory and less encoding than new frames, and a 4K capture stays
// within a few hundred MB.
inline constexpr std::uint64_t kRecordingQueueByteCeiling = std::uint64_t{128} << 20;

// About one second of distinct frames, never more than the ceiling and never less than one frame.
inline std::uint64_t frame_queue_byte_bound(std::uint64_t frame_bytes, std::uint32_t fps,
                                            std::uint64_t ceiling = kFrameQueueByteCeiling) {
  return std::max(frame_bytes, std::min(frame_bytes * fps, ceiling));
}

class FrameQueue {
 public:
  explicit FrameQueue(std::size_t capacity, std::uint64_t byte_bound = std::numeric_limits<std::uint64_t>::max())
      : capacity_(capacity), byte_bound_(byte_bound) {}

  enum class SendResult { Sent, TimedOut, Closed };

  SendResult send_for(SharedFrame frame, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A repeat of the newest queued frame adds no bytes; asked again after a wait,
    // since the writer may have taken that frame meanwhile.
    const auto cost = [&]() -> std::uint64_t {
      return !frame || (!items_.empty() && items_.back() == frame) ? 0 : frame->size();
    };
    // An empty queue takes any frame, so one larger than the bound still gets through.
    const auto room = [&] {
      const std::uint64_t c = cost();
      return items_.size() < capacity_ && (items_.empty() || c == 0 || distinct_bytes_ + c <= byte_bound_);
    };
    if (!space_.wait_for(lock, timeout, [&] { return receiver_gone_ || room(); })) {
      return SendResult::TimedOut;
    }
    if (receiver_gone_) return SendResult::Closed;
    distinct_bytes_ += cost();
    items_.push_back(std::move(frame));
    ready_.notify_one();
    return SendResult::Sent;
  }

  // The next frame, waiting while empty; once the sender is gone and the queue is
  // drained, the repeats it closed with, then nothing.
  std::optional<SharedFrame> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return sender_gone_ || !items_.empty(); });
    if (items_.empty()) {
      if (repeats_ == 0 || !repeat_) return std::nullopt;
      --repeats_;
      return repeats_ > 0 ? repeat_ : std::move(repeat_);
    }
    SharedFrame frame = std::move(items_.front());
    items_.pop_front();
    if (frame && (items_.empty() || items_.front() != frame)) distinct_bytes_ -= frame->size();
    space_.notify_one();
    return frame;
  }

  // The sender's last word: `times` more of `repeat` follow what is queued. They
  // cost no entry and no wait, so the sender can end while the queue is full.
  // Only the first close counts.
  void close_sender(SharedFrame repeat = nullptr, std::uint64_t times = 0) {
    std::lock_guard lock(mutex_);
    if (sender_gone_) return;
    sender_gone_ = true;
    if (repeat && times > 0 && !receiver_gone_) {
      repeat_ = std::move(repeat);
      repeats_ = times;
    }
    ready_.notify_all();
  }
  void close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_gone_ = true;
    items_.clear();
    distinct_bytes_ = 0;
    repeat_.reset();
    repeats_ = 0;
    space_.notify_all();
  }
  // The sender has closed: what is still queued is all there will be.
  bool sender_closed() const {
    std::lock_guard lock(mutex_);
    return sender_gone_;
  }
  // Entries queued, without the repeats of a close.
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  // Bytes of the distinct frames queued.
  std::uint64_t distinct_bytes() const {
    std::lock_guard lock(mutex_);
    return distinct_bytes_;
  }

 private:
  const std::size_t capacity_;
  const std::uint64_t byte_bound_;
  mutable std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable ready_;
  std::deque<SharedFrame> items_;  // guarded by mutex_
  std::uint64_t distinct_bytes_ = 0;  // guarded by mutex_
  SharedFrame repeat_;              // guarded by mutex_
  std::uint64_t repeats_ = 0;       // guarded by mutex_
  bool sender_gone_ = false;       // guarded by mutex_
  bool receiver_gone_ = false;     // guarded by mutex_
};

}  // namespace vantelor
