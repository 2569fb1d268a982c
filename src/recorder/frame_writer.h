#pragma once
// The frame writer: takes frames off the queue, refuses any of the wrong length
// (one would shift every later frame in the pipe), and writes the rest to FFmpeg.
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "recorder/frame_queue.h"
#include "recorder/keep_up.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// FFmpeg's standard input as the writer holds it; closed when the last owner lets go.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  // Writes everything, or fails with the system's text ("Broken pipe (os error 32)").
  virtual Status write_all(const std::uint8_t* data, std::size_t size) = 0;
  // Writes a copy: the bytes may change or go as soon as it returns.
  virtual Status write_copied(const std::uint8_t* data, std::size_t size) { return write_all(data, size); }
  // How many of the bytes written last may still be read from the caller's own
  // memory, which must then stay as it is; 0 when every write copies.
  virtual std::uint64_t bytes_lent() const { return 0; }
};

// The write end of a pipe; retries interrupted and short writes; closes on
// destruction. Into a pipe it hands over the frame's pages (vmsplice) rather than
// copying them: the reader copies them out when it reads, so up to the pipe's
// size of the newest bytes stay lent.
class FdFrameInput final : public FrameInput {
 public:
  // Takes the descriptor over.
  explicit FdFrameInput(int fd);
  FdFrameInput(const FdFrameInput&) = delete;
  FdFrameInput& operator=(const FdFrameInput&) = delete;
  Status write_all(const std::uint8_t* data, std::size_t size) override;
  Status write_copied(const std::uint8_t* data, std::size_t size) override;
  std::uint64_t bytes_lent() const override { return pipe_size_; }

 private:
  // `lend`: hand the pages over rather than copy them.
  Status write_locked(const std::uint8_t* data, std::size_t size, bool lend);  // under mutex_
  std::mutex mutex_;
  UniqueFd fd_;  // guarded by mutex_
  const std::uint64_t pipe_size_;  // 0: not a pipe, plain writes
  bool splice_ = false;            // guarded by mutex_
};

// For a stream of timed frames (frame_stream.h): the stream's header, and what
// gives frame k its time and its lateness. Frame k is the k-th the queue hands out.
struct FrameTiming {
  std::string stream_header;
  std::chrono::steady_clock::time_point t0;
  std::uint32_t fps = 30;
  std::shared_ptr<EncoderLag> lag;                       // told of every frame dealt with
  std::shared_ptr<std::atomic<std::uint64_t>> taken;     // frames taken off the queue so far
};

struct FrameWriterStats {
  std::uint64_t written = 0;
  std::uint64_t left_out = 0;  // to keep up with real time
  std::uint64_t dropped_wrong_length = 0;
  bool write_failed = false;
  // Frames whose pages the pipe may still hold when the writer ends: they must
  // stay untouched until FFmpeg has read them, that is until it has exited.
  std::vector<SharedFrame> lent;
};

// Body of the writer thread. Releases `input` (closing FFmpeg's input when it is
// the last holder) and the queue's receiver side before it returns.
// Without `timing` the frames go as they are, every one of them.
FrameWriterStats frame_writer_loop(std::shared_ptr<FrameQueue> queue, std::shared_ptr<FrameInput> input,
                                   std::shared_ptr<std::atomic<std::uint64_t>> frames_written,
                                   std::uint64_t expected_length, std::optional<FrameTiming> timing = std::nullopt);

}  // namespace vantelor
