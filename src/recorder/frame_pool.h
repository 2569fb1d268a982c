#pragma once
// Frame buffers used over and over. A recording's frames are all one size, and a
// fresh buffer per frame costs an allocation and, for large frames, a page fault
// per 4 KiB touched; so the frame handler fills a buffer that nobody holds any
// more and shares it. The pool keeps one reference to each of its buffers: a
// buffer is free again when every other reference (slot, timer, queue, writer)
// has gone. Taken on the capture thread only.
#include "recorder/frame_handling.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace vantelor {

class FramePool {
 public:
  // Free buffers beyond this are let go, so a burst does not keep its memory.
  explicit FramePool(std::size_t spare = 3) : spare_(spare) {}

  // A buffer of `size` bytes that nobody else holds; its contents are whatever
  // the last frame in it left.
  std::shared_ptr<FrameBytes> take(std::size_t size) {
    std::shared_ptr<FrameBytes> found;
    std::size_t free_count = 0;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->use_count() != 1) {
        ++it;
        continue;
      }
      if (!found && (*it)->size() == size) {
        found = *it;
      } else if (++free_count > spare_) {
        it = buffers_.erase(it);
        continue;
      }
      ++it;
    }
    if (found) {
      // The last holder let go on another thread; its reads come before our writes.
      std::atomic_thread_fence(std::memory_order_acquire);
      return found;
    }
    buffers_.push_back(std::make_shared<FrameBytes>(size));
    return buffers_.back();
  }

  // Buffers this pool holds, in use or free.
  std::size_t size() const { return buffers_.size(); }

 private:
  const std::size_t spare_;
  std::vector<std::shared_ptr<FrameBytes>> buffers_;
};

}  // namespace vantelor
