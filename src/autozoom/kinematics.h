#pragma once
// How fast the cursor moves at each sample, the input of every interest detector.
#include "metadata/cursor_data.h"

#include <vector>

namespace vantelor {

struct SampleKinematics {
  double time = 0;          // the sample's timestamp
  float velocity = 0;       // px/s on arriving at the sample, never negative
  float acceleration = 0;   // change of velocity since the previous sample, px/s²
};

// One entry per sample, same index. Samples need not be evenly spaced: a resting
// cursor leaves long gaps, so everything is per second, not per sample.
std::vector<SampleKinematics> compute_kinematics(const std::vector<CursorSnapshot>& samples);

}  // namespace vantelor
