#pragma once
// One zoom suggestion or zoom request: capture seconds and capture pixels.
namespace vantelor {

struct ZoomRegion {
  double start_time = 0;
  double end_time = 0;
  float target_x = 0;  // the point to zoom on
  float target_y = 0;
  float zoom_level = 1;  // 1.5 shows two thirds of the width
  bool operator==(const ZoomRegion&) const = default;
};

}  // namespace vantelor
