#pragma once
// The frame writer: takes frames off the queue, refuses any of the wrong length
// (one would shift every later frame in the pipe), and writes the rest to FFmpeg.
#include "recorder/frame_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantelor {

// FFmpeg's standard input as the writer holds it; closed when the last owner lets go.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  // Writes everything; a failure text ("Broken pipe (os error 32)") otherwise.
  virtual std::optional<std::string> write_all(const std::uint8_t* data, std::size_t size) = 0;
};

// The write end of a pipe; retries interrupted and short writes; closes on destruction.
class FdFrameInput final : public FrameInput {
 public:
  explicit FdFrameInput(int fd) : fd_(fd) {}
  ~FdFrameInput() override;
  FdFrameInput(const FdFrameInput&) = delete;
  FdFrameInput& operator=(const FdFrameInput&) = delete;
  std::optional<std::string> write_all(const std::uint8_t* data, std::size_t size) override;

 private:
  std::mutex mutex_;
  int fd_ = -1;  // guarded by mutex_
};

struct FrameWriterStats {
  std::uint64_t written = 0;
  std::uint64_t dropped_wrong_length = 0;
  bool write_failed = false;
};

// Body of the writer thread. Releases `input` (closing FFmpeg's input when it is
// the last holder) and the queue's receiver side before it returns.
FrameWriterStats frame_writer_loop(std::shared_ptr<FrameQueue> queue, std::shared_ptr<FrameInput> input,
                                   std::shared_ptr<std::atomic<std::uint64_t>> frames_written,
                                   std::uint64_t expected_length);

}  // namespace vantelor
