#pragma once
// The moments of a capture worth a zoom: clicks, a fast move that comes to rest,
// and the cursor resting in one place; joined when they belong together and
// thinned to the capture's length. Pure: the same samples give the same points.
#include "autozoom/kinematics.h"

#include <optional>
#include <vector>

namespace vantelor {

enum class InterestKind { Click, Stationary, Settling };

struct InterestPoint {
  std::optional<double> settled_at;  // clicks: when the cursor came to rest before the press
  std::optional<double> duration;    // rests: how long the cursor stayed
  double time = 0;
  float x = 0;  // capture pixels
  float y = 0;
  float importance = 0;  // 0..1: zoom strength, and which points survive thinning
  InterestKind kind = InterestKind::Click;
};

std::vector<InterestPoint> detect_clicks(const std::vector<CursorSnapshot>& samples,
                                         const std::vector<SampleKinematics>& kinematics);
std::vector<InterestPoint> detect_settles(const std::vector<CursorSnapshot>& samples,
                                          const std::vector<SampleKinematics>& kinematics);
std::vector<InterestPoint> detect_stationary(const std::vector<CursorSnapshot>& samples,
                                             const std::vector<SampleKinematics>& kinematics);

// Groups in time order; a group's window is measured from its first point.
std::vector<InterestPoint> merge_nearby_points(std::vector<InterestPoint> points);
// At most one point per started ten seconds of capture, at least 3.5 s apart.
std::vector<InterestPoint> filter_by_density(std::vector<InterestPoint> points, double capture_length);

std::vector<InterestPoint> find_interest_points(const std::vector<CursorSnapshot>& samples);

}  // namespace vantelor
