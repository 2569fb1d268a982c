#include "edits/zoom_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantelor {

namespace {

std::vector<ZoomRegion> merged_regions(const std::vector<ZoomRegion>& regions, double duration) {
  std::vector<ZoomRegion> sorted;
  for (ZoomRegion r : regions) {
    r.start_time = std::max(r.start_time, 0.0);
    r.end_time = std::min(r.end_time, duration);
    if (r.end_time > r.start_time) sorted.push_back(r);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ZoomRegion& a, const ZoomRegion& b) { return a.start_time < b.start_time; });
  std::vector<ZoomRegion> merged;
  for (const ZoomRegion& r : sorted) {
    if (!merged.empty() && r.start_time < merged.back().end_time) {
      merged.back().end_time = std::max(merged.back().end_time, r.end_time);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

std::uint32_t truncated(float v) { return v > 0 ? static_cast<std::uint32_t>(v) : 0u; }

void push_piece(std::vector<ZoomTimelineSegment>& out, ZoomTimelineSegment piece) {
  if (piece.end - piece.start > 0) out.push_back(std::move(piece));
}

double frame_time(std::int64_t frame, FrameRate rate) {
  return static_cast<double>(frame) * rate.den / rate.num;
}

std::int64_t nearest_frame(double seconds, FrameRate rate) { return std::llround(seconds * rate.num / rate.den); }

}  // namespace

float ease_in_out_quad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  const float u = 2.0f - 2.0f * t;
  return 1.0f - u * u / 2.0f;
}

std::vector<ZoomTimelineSegment> build_zoom_timeline(const std::vector<ZoomRegion>& regions, double duration) {
  const std::vector<ZoomRegion> zooms = merged_regions(regions, duration);
  std::vector<ZoomTimelineSegment> out;
  double cur = 0;
  for (std::size_t i = 0; i < zooms.size(); ++i) {
    const ZoomRegion& r = zooms[i];
    const double gap_before = i == 0 ? r.start_time : (r.start_time - zooms[i - 1].end_time) / 2;
    const double gap_after = i + 1 == zooms.size() ? duration - r.end_time : (zooms[i + 1].start_time - r.end_time) / 2;
    const double lead_length = std::min(kZoomRampLength, gap_before);
    const double tail_length = std::min(kZoomRampLength, gap_after);
    const double lead = r.start_time - lead_length;
    push_piece(out, {cur, lead, 1, 0, 0, "normal"});
    const double lead_step = lead_length / kZoomRampSteps;
    const double tail_step = tail_length / kZoomRampSteps;
    const float span = r.zoom_level - 1.0f;
    for (int k = 0; k < kZoomRampSteps; ++k) {
      const float e = ease_in_out_quad(static_cast<float>(k) / kZoomRampSteps);
      const double end = k + 1 == kZoomRampSteps ? r.start_time : lead + lead_step * (k + 1);
      push_piece(out, {lead + lead_step * k, end, 1.0f + e * span, r.target_x, r.target_y, "zoom-in"});
    }
    push_piece(out, {r.start_time, r.end_time, r.zoom_level, r.target_x, r.target_y, "zoomed"});
    for (int k = 0; k < kZoomRampSteps; ++k) {
      const float e = ease_in_out_quad(static_cast<float>(k) / kZoomRampSteps);
      const double end = k + 1 == kZoomRampSteps ? r.end_time + tail_length : r.end_time + tail_step * (k + 1);
      push_piece(out, {r.end_time + tail_step * k, end, r.zoom_level - e * span, r.target_x, r.target_y, "zoom-out"});
    }
    cur = r.end_time + tail_length;
  }
  push_piece(out, {cur, duration, 1, 0, 0, "normal"});
  return out;
}

std::vector<ZoomTimelineSegment> align_to_frames(const std::vector<ZoomTimelineSegment>& timeline, FrameRate rate) {
  if (!rate.known()) return timeline;
  std::vector<ZoomTimelineSegment> out;
  std::int64_t from = 0;
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    ZoomTimelineSegment piece = timeline[i];
    piece.start = frame_time(from, rate);
    if (i + 1 == timeline.size()) {
      push_piece(out, std::move(piece));
      break;
    }
    const std::int64_t to = nearest_frame(piece.end, rate);
    if (to <= from) continue;
    piece.end = frame_time(to, rate);
    out.push_back(std::move(piece));
    from = to;
  }
  return out;
}

std::string zoom_piece_filter(const ZoomTimelineSegment& piece, VideoDimensions size) {
  const std::string scale = "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height);
  if (!(piece.zoom > 1.01f)) return scale;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  const float cw = w / piece.zoom;
  const float ch = h / piece.zoom;
  const float x = std::min(w - cw, std::max(piece.target_x - cw / 2, 0.0f));
  const float y = std::min(h - ch, std::max(piece.target_y - ch / 2, 0.0f));
  return "crop=" + std::to_string(truncated(cw)) + ":" + std::to_string(truncated(ch)) + ":" +
         std::to_string(truncated(x)) + ":" + std::to_string(truncated(y)) + "," + scale;
}

}  // namespace vantelor
