#pragma once
// Zoom regions from interest points: a span and a strength per point, strengths
// evened out between neighbours, overlapping spans joined, then cut to follow the
// cursor. generate_zoom_regions is the engine's entry point; it never fails.
#include "autozoom/interest_points.h"
#include "autozoom/zoom_region.h"

#include <vector>

namespace vantelor {

inline constexpr float kMinZoom = 1.2f;
inline constexpr float kMaxZoom = 1.8f;

// One region per point, in point order; a region that cannot reach its shortest
// span before the capture ends is left out rather than run past the last frame.
std::vector<ZoomRegion> regions_from_points(const std::vector<InterestPoint>& points, double capture_length);
void smooth_zoom_levels(std::vector<ZoomRegion>& regions);
// Sorted by start; overlapping or touching regions become one.
std::vector<ZoomRegion> merge_zoom_regions(std::vector<ZoomRegion> regions);

// Ordered by start, no two overlapping or touching. Fewer than two samples: none.
std::vector<ZoomRegion> generate_zoom_regions(const std::vector<CursorSnapshot>& samples, float video_width,
                                              float video_height);

}  // namespace vantelor
