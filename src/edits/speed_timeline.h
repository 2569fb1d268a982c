#pragma once
// apply_speed's records and timeline: the ranges to re-time and the pieces that
// cover the whole video, each at one speed. Pure functions.
#include "base/outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct SpeedRegion {
  double start_time = 0;
  double end_time = 0;
  double speed = 1;  // 2 plays twice as fast
};

struct SpeedTimelineSegment {
  double start = 0;
  double end = 0;
  double speed = 1;
  bool operator==(const SpeedTimelineSegment&) const = default;
};

// A piece is re-timed only when its speed differs from 1 by more than this.
inline constexpr double kSpeedChangeTolerance = 0.01;

// Refuses the first region whose speed is not a positive finite number.
Status check_speed_regions(const std::vector<SpeedRegion>& regions);

// Regions sorted by start and clamped to [0, duration]; where two overlap, the one
// that starts first keeps the overlap. Gaps play at speed 1; no piece is empty.
std::vector<SpeedTimelineSegment> build_speed_timeline(const std::vector<SpeedRegion>& regions, double duration);

bool is_retimed(const SpeedTimelineSegment& piece);

// "setpts=<1/speed>*PTS" for a re-timed piece, else "".
std::string speed_video_filter(const SpeedTimelineSegment& piece);

}  // namespace vantelor
