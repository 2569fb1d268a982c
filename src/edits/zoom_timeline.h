#pragma once
// The zoom re-render's timeline: unzoomed gaps, five-step eased ramps into and out
// of each zoom, and the held zooms, in source seconds. Pure functions.
#include "autozoom/zoom_region.h"
#include "edits/video_probes.h"

#include <string>
#include <vector>

namespace vantelor {

struct ZoomTimelineSegment {
  double start = 0;
  double end = 0;
  float zoom = 1;
  float target_x = 0;
  float target_y = 0;
  std::string kind;  // "normal", "zoom-in", "zoomed", "zoom-out"
  bool operator==(const ZoomTimelineSegment&) const = default;
};

inline constexpr double kZoomRampLength = 0.25;
inline constexpr int kZoomRampSteps = 5;

// Regions are sorted by start and merged where they overlap (the merged span keeps
// the zoom of the region that starts first, on equal starts the one given first),
// clamped to [0, duration]. Ramps take at most the gap there is (half of it between
// two zooms), and no piece is shorter than nothing, so no footage repeats and no
// piece lies past the end.
std::vector<ZoomTimelineSegment> build_zoom_timeline(const std::vector<ZoomRegion>& regions, double duration);

// The timeline moved onto the video's frame grid: each boundary goes to its nearest
// frame, pieces left without a frame are dropped, and the last piece keeps its end,
// so it takes every frame that remains. Each piece then holds whole frames and the
// pieces together hold exactly the source's frames: a piece of 1.5 frames would
// otherwise be encoded as 2, and the re-render would outgrow the audio and the
// cursor data. An unknown rate leaves the timeline as it is.
std::vector<ZoomTimelineSegment> align_to_frames(const std::vector<ZoomTimelineSegment>& timeline, FrameRate rate);

// The quadratic ease-in-out, in 32-bit floats.
float ease_in_out_quad(float t);

// "crop=cw:ch:x:y,scale=W:H" above a zoom of 1.01, else "scale=W:H".
std::string zoom_piece_filter(const ZoomTimelineSegment& piece, VideoDimensions size);

}  // namespace vantelor
