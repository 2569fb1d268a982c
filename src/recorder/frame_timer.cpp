#include "recorder/frame_timer.h"

#include "base/logger.h"

namespace vantelor {

std::uint64_t due_frame_index(std::uint32_t fps, std::chrono::microseconds elapsed) {
  const std::uint64_t e = elapsed.count() > 0 ? std::uint64_t(elapsed.count()) : 0;
  return std::uint64_t{fps} * e / 1'000'000;
}

std::chrono::microseconds frame_due_time(std::uint32_t fps, std::uint64_t k) {
  // k x 1,000,000 / fps rounded up, in two parts so the product cannot overflow.
  const std::uint64_t whole = k / fps, part = k % fps;
  return std::chrono::microseconds(whole * 1'000'000 + (part * 1'000'000 + fps - 1) / fps);
}

namespace {

bool try_stop_flag(GuardedFlag& flag) {
  std::unique_lock lock(flag.mutex, std::try_to_lock);
  return lock.owns_lock() && flag.value;
}

// The last frame due by the stop's own time, when the stop gave one.
std::optional<std::uint64_t> due_by_stop(GuardedFlag& flag, Clock::time_point t0, std::uint32_t fps) {
  std::lock_guard lock(flag.mutex);
  if (!flag.raised_at) return std::nullopt;
  return due_frame_index(fps, std::chrono::duration_cast<std::chrono::microseconds>(*flag.raised_at - t0));
}

double seconds_since(TimerClock& clock, Clock::time_point t0) {
  return std::chrono::duration<double>(clock.now() - t0).count();
}

void pace_until(TimerClock& clock, Clock::time_point deadline) {
  const auto now = clock.now();
  if (deadline <= now) return;
  const auto r = deadline - now;
  if (r > std::chrono::milliseconds(2)) {
    clock.sleep_for(r - std::chrono::milliseconds(1));
  } else if (r > std::chrono::microseconds(100)) {
    clock.yield();
  }
}

}  // namespace

FrameTimerStats frame_timer_loop(Clock::time_point t0, std::shared_ptr<FrameQueue> queue,
                                 std::chrono::microseconds interval, std::shared_ptr<GuardedFlag> stop_flag,
                                 std::shared_ptr<LatestFrameSlot> latest_frame, std::uint32_t fps,
                                 std::shared_ptr<TimerClock> clock) {
  struct SenderEnd {
    FrameQueue& q;
    ~SenderEnd() { q.close_sender(); }
  } sender_end{*queue};

  LOG_INFO("Timer thread started ({}fps, {}us interval) at {}ns", fps, interval.count(),
           t0.time_since_epoch().count());
  // Frame k is taken from the slot at its due time; the capture times its grabs by this.
  latest_frame->take_interval_ns.store(std::chrono::nanoseconds(std::chrono::seconds(1)).count() / fps);
  latest_frame->first_take_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count());
  FrameTimerStats stats;
  std::uint64_t& n = stats.frames_sent;
  SharedFrame last;
  auto progress_mark = clock->now();

  const auto due_now = [&] {
    return due_frame_index(fps, std::chrono::duration_cast<std::chrono::microseconds>(clock->now() - t0));
  };
  const auto take_newest = [&] {
    std::unique_lock lock(latest_frame->mutex, std::try_to_lock);
    if (lock.owns_lock() && latest_frame->frame) last = latest_frame->frame;
  };
  // Said once: from here on the video keeps its length with fewer new captures.
  const auto note_lag = [&] {
    if (stats.fell_behind || due_now() < n + fps) return;
    stats.fell_behind = true;
    LOG_WARN("Encoder fell behind real time by a second or more ({} frames sent, {} due); the video keeps its "
             "length, the frames it cannot take in time are left out",
             n, due_now() + 1);
  };

  // Sends one reference; false when the timer must end (stop seen or writer gone).
  bool stop_seen = false;
  auto send = [&](const SharedFrame& frame) -> bool {
    // Looked at before every send: behind a slow encoder one pass sends many frames,
    // each after a wait, and the stop must end the video at the stop, not after them.
    if (try_stop_flag(*stop_flag)) {
      stop_seen = true;
      return false;
    }
    for (;;) {
      switch (queue->send_for(frame, kTimerSendPatience)) {
        case FrameQueue::SendResult::Sent:
          return true;
        case FrameQueue::SendResult::Closed:
          LOG_ERROR("Channel send failed: sending on a closed channel");
          return false;
        case FrameQueue::SendResult::TimedOut:
          // FFmpeg is not reading; a stop must not wait for it.
          if (try_stop_flag(*stop_flag)) {
            stop_seen = true;
            return false;
          }
          note_lag();
          break;
      }
    }
  };

  for (;;) {
    if (try_stop_flag(*stop_flag)) {
      stop_seen = true;
      break;
    }
    const std::uint64_t d = due_now();
    if (n <= d) take_newest();
    if (!last) {
      clock->sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    bool ok = true;
    // Told to the capture, which grabs nothing the timer would not take.
    auto& pending = latest_frame->sends_before_take;
    pending.store(n <= d ? d + 1 - n : 0);
    while (ok && n < d) {
      ok = send(last);
      if (!ok) break;
      if (n > 0 && n < d - 1) ++stats.catch_up;
      ++n;
      pending.store(d + 1 - n);
    }
    if (ok && n == d) {
      ok = send(last);
      if (ok) ++n;
    }
    pending.store(0);
    if (!ok) {
      if (!stop_seen) return stats;  // the writer has gone
      break;
    }
    if (clock->now() - progress_mark >= std::chrono::seconds(1)) {
      const double t = seconds_since(*clock, t0);
      LOG_INFO("Timer: {} frames sent in {:.1f}s ({:.1f} fps), catch-up frames: {}", n, t, t > 0 ? n / t : 0.0,
               stats.catch_up);
      progress_mark = clock->now();
    }
    // Frame n's own due time: a deadline rounded to the interval would fall ever
    // earlier and leave the timer spinning once it is past.
    pace_until(*clock, t0 + frame_due_time(fps, n));
  }

  LOG_INFO("Stop flag detected, exiting timer loop");
  // Every frame due by the stop belongs in the video, also those a full queue had no
  // room for: the writer appends them as repeats of the newest frame once it has
  // written what is queued. Nothing here waits for FFmpeg.
  take_newest();
  const std::uint64_t due = due_by_stop(*stop_flag, t0, fps).value_or(due_now());
  if (last && n <= due) stats.stop_repeats = due + 1 - n;
  queue->close_sender(last, stats.stop_repeats);
  const double t = seconds_since(*clock, t0);
  const auto expected = static_cast<std::uint64_t>(fps * t);
  LOG_INFO("Timer ended: {} frames in {:.2f}s = {:.1f} fps (expected: {}, catch-up: {})", n, t, t > 0 ? n / t : 0.0,
           expected, stats.catch_up);
  if (stats.stop_repeats > 0) {
    LOG_INFO("Timer: {} more frames due by the stop follow as repeats of the newest frame", stats.stop_repeats);
  }
  stats.ended_by_stop = true;
  return stats;
}

}  // namespace vantelor
