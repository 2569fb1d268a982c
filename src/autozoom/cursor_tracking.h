#pragma once
// Lets a zoom region follow the cursor: when the cursor wanders far from the
// region's target, the region is cut there and the next piece aims closer to it.
#include "autozoom/zoom_region.h"
#include "metadata/cursor_data.h"

#include <vector>

namespace vantelor {

// The zoomed view of one region and the distances that move it.
struct TrackingViewport {
  float width = 0;  // video width / zoom
  float height = 0;
  float half_width = 0;
  float half_height = 0;
  float trigger_x = 0;  // beyond this the target moves, when the move is worth it
  float trigger_y = 0;
  float force_x = 0;  // beyond this the cursor is leaving the view: always move
  float force_y = 0;
};

TrackingViewport tracking_viewport(float zoom_level, float video_width, float video_height);

// The regions cut into pieces that follow the cursor, sorted by start.
std::vector<ZoomRegion> apply_cursor_tracking(const std::vector<ZoomRegion>& regions,
                                              const std::vector<CursorSnapshot>& samples, float video_width,
                                              float video_height);

}  // namespace vantelor
