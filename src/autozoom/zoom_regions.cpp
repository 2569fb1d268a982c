#include "autozoom/zoom_regions.h"

#include "autozoom/cursor_tracking.h"
#include "autozoom/log_target.h"
#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace {

constexpr double kShortestRegion = 3.0;
constexpr double kLongestRest = 6.0;
constexpr float kSmoothStep = 0.3f;

struct Span {
  double start = 0;
  double end = 0;  // before the clamp to the capture's length
};

Span span_of(const InterestPoint& p) {
  const double t = p.time;
  if (p.kind == InterestKind::Stationary) {
    const double half = p.duration ? *p.duration / 2 : 1.5;
    const double start = std::max(t - half - 1.5, 0.0);
    const double e = t + half + 1.0;
    return {start, start + std::clamp(e - start, kShortestRegion, kLongestRest)};
  }
  double start = 0, end = 0;
  if (p.kind == InterestKind::Click) {
    start = std::max(p.settled_at ? *p.settled_at - 0.3 : t - 1.5, 0.0);
    end = t + 2.5;
  } else {
    start = std::max(t - 1.5, 0.0);
    end = t + 3.0;
  }
  if (end - start < kShortestRegion) end = start + kShortestRegion;
  return {start, end};
}

void sort_by_start(std::vector<ZoomRegion>& regions) {
  std::stable_sort(regions.begin(), regions.end(),
                   [](const ZoomRegion& a, const ZoomRegion& b) { return a.start_time < b.start_time; });
}

std::string size_text(float v) {
  auto text = shortest_decimal(v);
  return text ? *text : fmt::format("{}", v);
}

}  // namespace

std::vector<ZoomRegion> regions_from_points(const std::vector<InterestPoint>& points, double capture_length) {
  std::vector<ZoomRegion> out;
  out.reserve(points.size());
  for (const InterestPoint& p : points) {
    const Span span = span_of(p);
    // The shortest span first, then the capture's end: a zoom that cannot have its
    // shortest span inside the video is dropped, never left running past the end.
    if (capture_length < span.start + kShortestRegion) continue;
    out.push_back({span.start, std::min(span.end, capture_length), p.x, p.y, 1.3f + 0.4f * p.importance});
  }
  return out;
}

void smooth_zoom_levels(std::vector<ZoomRegion>& regions) {
  for (std::size_t k = 1; k < regions.size(); ++k) {
    float& prev = regions[k - 1].zoom_level;
    float& cur = regions[k].zoom_level;
    const float d = cur - prev;
    if (std::fabs(d) <= kSmoothStep) continue;
    const float a = (std::fabs(d) - kSmoothStep) / 2;
    if (d > 0) {
      cur -= a;
      prev += a;
    } else {
      cur += a;
      prev -= a;
    }
  }
  for (ZoomRegion& r : regions) r.zoom_level = std::clamp(r.zoom_level, kMinZoom, kMaxZoom);
}

std::vector<ZoomRegion> merge_zoom_regions(std::vector<ZoomRegion> regions) {
  if (regions.size() < 2) return regions;
  const std::size_t input = regions.size();
  sort_by_start(regions);
  std::vector<ZoomRegion> out;
  ZoomRegion current = regions.front();
  for (std::size_t i = 1; i < regions.size(); ++i) {
    const ZoomRegion& r = regions[i];
    if (r.start_time <= current.end_time) {
      current.end_time = std::max(current.end_time, r.end_time);
      current.target_x = (current.target_x + r.target_x) / 2;
      current.target_y = (current.target_y + r.target_y) / 2;
      current.zoom_level = std::max(current.zoom_level, r.zoom_level);
    } else {
      out.push_back(current);
      current = r;
    }
  }
  out.push_back(current);
  EDITOR_LOG_DEBUG("Merged {} regions into {}", input, out.size());
  return out;
}

std::vector<ZoomRegion> generate_zoom_regions(const std::vector<CursorSnapshot>& samples, float video_width,
                                              float video_height) {
  // A time that is not a number can only come from a damaged file; such a sample
  // has no place in time, and the sorts below need comparable keys.
  // Captures have none, so the samples are copied only when there is one to drop.
  const auto has_time = [](const CursorSnapshot& s) { return std::isfinite(s.timestamp); };
  std::vector<CursorSnapshot> kept;
  const bool all_timed = std::all_of(samples.begin(), samples.end(), has_time);
  if (!all_timed) {
    kept.reserve(samples.size());
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(kept), has_time);
  }
  const std::vector<CursorSnapshot>& timed = all_timed ? samples : kept;
  if (timed.size() < 2) return {};
  EDITOR_LOG_INFO("🎬 Luxury Auto-Zoom Engine v2.0 analyzing {} cursor positions (video: {}x{})", timed.size(),
                  size_text(video_width), size_text(video_height));
  const std::vector<InterestPoint> points = find_interest_points(timed);
  std::vector<ZoomRegion> regions = regions_from_points(points, timed.back().timestamp);
  smooth_zoom_levels(regions);
  sort_by_start(regions);
  regions = merge_zoom_regions(std::move(regions));
  regions = apply_cursor_tracking(regions, timed, video_width, video_height);
  EDITOR_LOG_INFO("📍 After cursor tracking: {} zoom regions", regions.size());
  regions = merge_zoom_regions(std::move(regions));
  EDITOR_LOG_INFO("✅ Generated {} luxury zoom regions", regions.size());
  return regions;
}

}  // namespace vantelor
