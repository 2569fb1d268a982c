#include "autozoom/kinematics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantelor {

std::vector<SampleKinematics> compute_kinematics(const std::vector<CursorSnapshot>& samples) {
  std::vector<SampleKinematics> out;
  out.reserve(samples.size());
  float previous_velocity = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const CursorSnapshot& s = samples[i];
    if (i == 0) {
      out.push_back({s.timestamp, 0, 0});
      continue;
    }
    const CursorSnapshot& p = samples[i - 1];
    // Two samples with one timestamp still give a finite speed.
    const auto dt = static_cast<float>(std::max(s.timestamp - p.timestamp, 0.001));
    // 64-bit differences: coordinates at the ends of the 32-bit range must not wrap.
    const auto dx = static_cast<float>(std::int64_t{s.x} - p.x);
    const auto dy = static_cast<float>(std::int64_t{s.y} - p.y);
    const float velocity = std::sqrt(dx * dx + dy * dy) / dt;
    out.push_back({s.timestamp, velocity, (velocity - previous_velocity) / dt});
    previous_velocity = velocity;
  }
  return out;
}

}  // namespace vantelor
