#include "session/saving_progress.h"

#include <algorithm>

namespace vantelor {

namespace {
constexpr int kStepStart = 10;
constexpr int kStepEnd = 50;
}  // namespace

int drain_progress_percent(std::uint64_t written, std::uint64_t expected) {
  if (expected == 0) return kStepStart;
  const double share = static_cast<double>(std::min(written, expected)) / static_cast<double>(expected);
  return std::clamp(kStepStart + static_cast<int>(share * (kStepEnd - kStepStart)), kStepStart, kStepEnd - 1);
}

DrainProgressWatch::DrainProgressWatch(std::uint64_t expected, Written written, Report report,
                                       std::chrono::milliseconds look)
    : expected_(expected), written_(std::move(written)), report_(std::move(report)), look_(look) {
  if (expected_ > 0) thread_ = std::thread([this] { watch(); });
}

DrainProgressWatch::~DrainProgressWatch() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DrainProgressWatch::watch() {
  int shown = kStepStart;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, look_, [this] { return done_; })) {
    const int progress = drain_progress_percent(written_(), expected_);
    if (progress <= shown) continue;
    shown = progress;
    // Not under the lock: the destructor must not wait for a report to be sent.
    lock.unlock();
    report_(progress, progress / 2);
    lock.lock();
  }
}

}  // namespace vantelor
