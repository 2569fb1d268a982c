#include "recorder/keep_up.h"

#include <algorithm>

namespace vantelor {

bool KeepUp::keep(std::uint64_t index, bool repeat, std::chrono::nanoseconds late, bool closing) {
  bool kept;
  if (late < kRepeatsLate || !kept_any_) {
    kept = true;
  } else if (repeat) {
    kept = false;
  } else if (late < kFramesLate && !closing) {
    kept = true;
  } else {
    kept = index >= last_kept_ + std::max<std::uint64_t>(1, fps_ / 2);
  }
  if (kept) {
    last_kept_ = index;
    kept_any_ = true;
  }
  return kept;
}

void EncoderLag::roll(Clock::time_point now) const {
  if (bucket_start_ == Clock::time_point{}) bucket_start_ = now;
  if (now < bucket_start_) return;
  const auto steps = static_cast<std::uint64_t>((now - bucket_start_) / std::chrono::seconds(1));
  if (steps == 0) return;
  if (steps >= kBuckets) {
    std::fill(std::begin(left_out_), std::end(left_out_), 0);
  } else {
    for (int i = kBuckets - 1; i >= 0; --i) left_out_[i] = i >= int(steps) ? left_out_[i - steps] : 0;
  }
  bucket_start_ += std::chrono::seconds(steps);
}

void EncoderLag::note(Clock::time_point now, bool left_out) {
  std::lock_guard lock(mutex_);
  roll(now);
  last_progress_ = now;
  if (left_out) {
    ++left_out_[0];
    ++total_left_out_;
  }
}

bool EncoderLag::behind(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  if (now - last_progress_ > std::chrono::seconds(1)) return true;
  roll(now);
  std::uint64_t recent = 0;
  for (std::uint64_t n : left_out_) recent += n;
  return recent >= fps_;
}

std::uint64_t EncoderLag::left_out_total() const {
  std::lock_guard lock(mutex_);
  return total_left_out_;
}

}  // namespace vantelor
