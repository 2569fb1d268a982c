#pragma once
// Decides when FFmpeg has stopped making progress: under 1 MiB of process I/O for
// longer than the stall window. A long gap between two looks (the machine slept)
// does not count as a stall.
#include <chrono>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>

namespace vantelor {

struct WatchdogSettings {
  std::chrono::milliseconds poll_interval{100};
  std::chrono::milliseconds stall_window{60'000};
  std::uint64_t min_progress_bytes = 1'048'576;
  std::chrono::milliseconds status_interval{10'000};
  std::chrono::milliseconds pause_threshold{5'000};
};

class StallWatchdog {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Verdict { Waiting, Report, Stalled };

  StallWatchdog(WatchdogSettings settings, Clock::time_point now)
      : s_(settings), start_(now), last_poll_(now), progress_(now), last_status_(now) {}

  Verdict poll(Clock::time_point now, std::uint64_t io) {
    const auto gap = now - last_poll_;
    last_poll_ = now;
    if (gap > s_.pause_threshold) progress_ += gap;
    if (!baseline_ || (io > *baseline_ ? io - *baseline_ : 0) >= s_.min_progress_bytes) {
      baseline_ = io;
      progress_ = now;
    }
    if (now - progress_ > s_.stall_window) return Verdict::Stalled;
    if (now - last_status_ >= s_.status_interval) {
      last_status_ = now;
      return Verdict::Report;
    }
    return Verdict::Waiting;
  }

  std::int64_t seconds_since_start(Clock::time_point now) const {
    return std::llround(std::chrono::duration<double>(now - start_).count());
  }
  const WatchdogSettings& settings() const { return s_; }

  // "60s": the window as the messages write it.
  std::string window_text() const;

 private:
  WatchdogSettings s_;
  Clock::time_point start_, last_poll_, progress_, last_status_;
  std::optional<std::uint64_t> baseline_;
};

}  // namespace vantelor
