#pragma once
// The frame timer: at a constant rate it sends the newest captured frame once for
// every frame that is due since T0, repeating a still frame and catching up after
// a stall, so the video's length follows the wall clock.
#include "recorder/frame_handling.h"
#include "recorder/frame_queue.h"
#include "recorder/timer_clock.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace vantelor {

struct FrameTimerStats {
  std::uint64_t frames_sent = 0;  // n at the end: the frames that reached the queue
  std::uint64_t catch_up = 0;
  // Frames due by the stop that the queue had no room for; the writer adds them
  // as repeats of the newest frame, so the video is never shorter than the capture.
  std::uint64_t stop_repeats = 0;
  bool fell_behind = false;  // the encoder was a second or more behind real time
  bool ended_by_stop = false;
};

// Frame k is due once k x 1,000,000 / fps microseconds have passed since T0.
std::uint64_t due_frame_index(std::uint32_t fps, std::chrono::microseconds elapsed);

// The first whole microsecond after T0 at which frame k is due: exact, so pacing
// to it neither wakes early nor drifts however long the recording runs.
std::chrono::microseconds frame_due_time(std::uint32_t fps, std::uint64_t k);

// How long a full-queue send waits before the stop flag is looked at again.
inline constexpr std::chrono::milliseconds kTimerSendPatience{50};

// Body of the timer thread; fps is at least 1. The queue's sender side is closed on return.
// Every reading of the time and every wait but the full-queue send's goes through `clock`.
FrameTimerStats frame_timer_loop(Clock::time_point t0, std::shared_ptr<FrameQueue> queue,
                                 std::chrono::microseconds interval, std::shared_ptr<GuardedFlag> stop_flag,
                                 std::shared_ptr<LatestFrameSlot> latest_frame, std::uint32_t fps,
                                 std::shared_ptr<TimerClock> clock = steady_timer_clock());

}  // namespace vantelor
