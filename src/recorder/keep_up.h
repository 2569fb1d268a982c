#pragma once
// Behind an encoder that cannot take every frame in real time, the writer leaves
// frames out rather than let the backlog grow: each frame carries its own time
// (frame_stream.h), so a frame left out only makes the one before it last longer,
// the video keeps the capture's length, and it stays in step with the cursor and
// the audio. The trade-off: under overload the video shows fewer distinct frames
// (at worst two a second), never later ones, and the stop never waits for more
// than a few frames of backlog.
//
// Both classes are plain logic on times the caller gives; the writer owns one
// KeepUp, and the session reads the EncoderLag from another thread.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace vantelor {

class KeepUp {
 public:
  explicit KeepUp(std::uint32_t fps) : fps_(fps) {}

  // Whether frame `index`, reaching the writer `late` after its due time, goes to
  // FFmpeg. `repeat`: it is the frame written last again. `closing`: the capture
  // has stopped and what is queued is its backlog.
  bool keep(std::uint64_t index, bool repeat, std::chrono::nanoseconds late, bool closing);

  // How late a frame may be before repeats are left out, and before new frames
  // are too, down to one per half second of video.
  static constexpr std::chrono::milliseconds kRepeatsLate{100};
  static constexpr std::chrono::milliseconds kFramesLate{500};

 private:
  std::uint32_t fps_;
  std::uint64_t last_kept_ = 0;
  bool kept_any_ = false;
};

// Whether the encoder is behind real time by more than a second: it had to leave
// out a second's worth of frames within the last three seconds, or it has taken
// nothing for over a second.
class EncoderLag {
 public:
  using Clock = std::chrono::steady_clock;
  EncoderLag(std::uint32_t fps, Clock::time_point start) : fps_(fps), last_progress_(start) {}

  // One frame dealt with by the writer: written, or left out.
  void note(Clock::time_point now, bool left_out);
  bool behind(Clock::time_point now) const;
  std::uint64_t left_out_total() const;

 private:
  void roll(Clock::time_point now) const;  // under mutex_

  static constexpr int kBuckets = 3;  // one second each
  const std::uint32_t fps_;
  mutable std::mutex mutex_;
  mutable Clock::time_point bucket_start_{};        // guarded by mutex_
  mutable std::uint64_t left_out_[kBuckets] = {};   // guarded by mutex_; [0] is the current second
  Clock::time_point last_progress_;                 // guarded by mutex_
  std::uint64_t total_left_out_ = 0;                // guarded by mutex_
};

}  // namespace vantelor
