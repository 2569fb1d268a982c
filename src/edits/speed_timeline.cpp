#include "edits/speed_timeline.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace vantelor {

Status check_speed_regions(const std::vector<SpeedRegion>& regions) {
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const SpeedRegion& r = regions[i];
    if (!(r.speed > 0) || !std::isfinite(r.speed)) {
      return fail("Invalid speed in region " + std::to_string(i) + ": the speed must be a number above 0");
    }
    if (!std::isfinite(r.start_time) || !std::isfinite(r.end_time)) {
      return fail("Invalid time in region " + std::to_string(i));
    }
  }
  return done();
}

std::vector<SpeedTimelineSegment> build_speed_timeline(const std::vector<SpeedRegion>& regions, double duration) {
  std::vector<SpeedRegion> sorted = regions;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SpeedRegion& a, const SpeedRegion& b) { return a.start_time < b.start_time; });
  std::vector<SpeedTimelineSegment> out;
  double cur = 0;
  for (const SpeedRegion& r : sorted) {
    const double start = std::max(r.start_time, cur);
    const double end = std::min(r.end_time, duration);
    if (!(end > start)) continue;
    if (start > cur) out.push_back({cur, start, 1});
    out.push_back({start, end, r.speed});
    cur = end;
  }
  if (duration > cur) out.push_back({cur, duration, 1});
  return out;
}

bool is_retimed(const SpeedTimelineSegment& piece) { return std::fabs(piece.speed - 1) > kSpeedChangeTolerance; }

std::string speed_video_filter(const SpeedTimelineSegment& piece) {
  if (!is_retimed(piece)) return "";
  return "setpts=" + plain_number(1 / piece.speed) + "*PTS";
}

}  // namespace vantelor
