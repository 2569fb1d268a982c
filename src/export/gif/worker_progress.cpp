#include "export/gif/worker_progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vantelor {

void init_gif_worker_progress(GifWorkerProgress& progress, const std::vector<FrameRange>& ranges,
                              std::uint32_t total_frames, GifClock::time_point now) {
  std::lock_guard lock(progress.mutex);
  const float divisor = total_frames == 0 ? 1.0f : static_cast<float>(total_frames);
  progress.fractions.assign(ranges.size(), 0.0f);
  progress.weights.clear();
  for (const FrameRange& r : ranges) progress.weights.push_back(static_cast<float>(r.length()) / divisor);
  progress.last_reported = 0;
  // A steady clock counts from boot: just after it, a second back may not exist.
  progress.last_report = now.time_since_epoch() >= std::chrono::seconds(1) ? now - std::chrono::seconds(1) : now;
}

std::uint32_t frames_done(std::uint32_t total_frames, float share) {
  const double product = static_cast<double>(total_frames) * static_cast<double>(share);
  if (!(product > 0)) return 0;
  if (product >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(product);
}

void report_gif_worker_progress(GifWorkerProgress& progress, std::size_t index, float fraction,
                                const GifReportParams& params, GifClock::time_point now) {
  std::optional<float> due;
  {
    std::lock_guard lock(progress.mutex);
    if (index < progress.fractions.size()) {
      const float x = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);
      float& stored = progress.fractions[index];
      if (x > stored || std::isnan(stored)) stored = x;
    }
    float e = 0;
    for (std::size_t i = 0; i < progress.fractions.size(); ++i) e += progress.fractions[i] * progress.weights[i];
    if (e > progress.last_reported && now - progress.last_report >= kGifReportInterval) {
      progress.last_reported = e;
      progress.last_report = now;
      due = e;
    }
  }
  if (due && params.emit) {
    params.emit(ExportProgress{frames_done(params.total_frames, *due), params.total_frames,
                               params.base + params.span * *due, "gif", 0.0f, std::nullopt});
  }
}

}  // namespace vantelor
