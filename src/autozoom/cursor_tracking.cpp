#include "autozoom/cursor_tracking.h"

#include "autozoom/log_target.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace {

constexpr double kShortestPiece = 0.2;
constexpr double kSettleBeforeMove = 0.4;  // a calm target is not moved again at once
constexpr float kSmallestMove = 50;
constexpr float kFollowShare = 0.8f;
constexpr std::size_t kSampleStride = 3;

// Never std::clamp: a view larger than the frame gives lo > hi.
float keep_within(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The samples inside [start, end] in recording order. Captures are written in time
// order, where a binary search finds them. Samples in any other order are found
// through their indices sorted by time, once for all regions, and put back in
// recording order: scanning them all for every region would grow with the square
// of the capture's length. A time that is not a number is inside no region.
class SamplesByTime {
 public:
  explicit SamplesByTime(const std::vector<CursorSnapshot>& samples) : samples_(samples) {
    time_ordered_ = std::is_sorted(samples.begin(), samples.end(),
                                   [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    if (time_ordered_) return;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (!std::isnan(samples[i].timestamp)) by_time_.push_back(i);
    }
    std::stable_sort(by_time_.begin(), by_time_.end(),
                     [&](std::size_t a, std::size_t b) { return samples[a].timestamp < samples[b].timestamp; });
  }

  std::vector<const CursorSnapshot*> within(double start, double end) const {
    std::vector<const CursorSnapshot*> out;
    if (time_ordered_) {
      auto first = std::lower_bound(samples_.begin(), samples_.end(), start,
                                    [](const CursorSnapshot& s, double t) { return s.timestamp < t; });
      auto last = std::upper_bound(first, samples_.end(), end,
                                   [](double t, const CursorSnapshot& s) { return t < s.timestamp; });
      for (auto it = first; it != last; ++it) {
        if (start <= it->timestamp && it->timestamp <= end) out.push_back(&*it);
      }
      return out;
    }
    auto first = std::lower_bound(by_time_.begin(), by_time_.end(), start,
                                  [&](std::size_t i, double t) { return samples_[i].timestamp < t; });
    auto last = std::upper_bound(first, by_time_.end(), end,
                                 [&](double t, std::size_t i) { return t < samples_[i].timestamp; });
    std::vector<std::size_t> inside(first, last);
    std::sort(inside.begin(), inside.end());
    for (std::size_t i : inside) {
      if (start <= samples_[i].timestamp && samples_[i].timestamp <= end) out.push_back(&samples_[i]);
    }
    return out;
  }

 private:
  const std::vector<CursorSnapshot>& samples_;
  bool time_ordered_ = true;
  std::vector<std::size_t> by_time_;  // unordered samples only
};

void track_region(const ZoomRegion& r, const std::vector<const CursorSnapshot*>& inside, float video_width,
                  float video_height, std::vector<ZoomRegion>& result) {
  const TrackingViewport v = tracking_viewport(r.zoom_level, video_width, video_height);
  float tx = r.target_x;
  float ty = r.target_y;
  double piece_start = r.start_time;
  std::vector<ZoomRegion> pieces;
  for (std::size_t n = 0; n < inside.size(); ++n) {
    if (n % kSampleStride != 0 && n + 1 != inside.size()) continue;
    const CursorSnapshot& s = *inside[n];
    const float dx = static_cast<float>(s.x) - tx;
    const float dy = static_cast<float>(s.y) - ty;
    const bool forced = std::fabs(dx) > v.force_x || std::fabs(dy) > v.force_y;
    const bool worth_it = (std::fabs(dx) > v.trigger_x || std::fabs(dy) > v.trigger_y) &&
                          s.timestamp - piece_start >= kSettleBeforeMove && std::sqrt(dx * dx + dy * dy) > kSmallestMove;
    if (!forced && !worth_it) continue;
    const double split = s.timestamp;
    if (split - piece_start >= kShortestPiece) pieces.push_back({piece_start, split, tx, ty, r.zoom_level});
    const float old_x = tx;
    const float old_y = ty;
    tx = keep_within(tx + kFollowShare * (static_cast<float>(s.x) - tx), v.half_width, video_width - v.half_width);
    ty = keep_within(ty + kFollowShare * (static_cast<float>(s.y) - ty), v.half_height,
                     video_height - v.half_height);
    EDITOR_LOG_INFO("🎯 Cursor tracking split at {:.2f}s: target ({:.0f}, {:.0f}) → ({:.0f}, {:.0f}), cursor at ({}, {}), {}",
                    split, old_x, old_y, tx, ty, s.x, s.y, forced ? "FORCED (cursor leaving viewport)" : "normal");
    piece_start = split;
  }
  if (r.end_time > piece_start + kShortestPiece) pieces.push_back({piece_start, r.end_time, tx, ty, r.zoom_level});
  if (pieces.empty()) {
    result.push_back(r);
    return;
  }
  EDITOR_LOG_INFO("🔀 Region {:.2f}s-{:.2f}s split into {} segments for cursor tracking", r.start_time, r.end_time,
                  pieces.size());
  result.insert(result.end(), pieces.begin(), pieces.end());
}

}  // namespace

TrackingViewport tracking_viewport(float zoom_level, float video_width, float video_height) {
  TrackingViewport v;
  v.width = video_width / zoom_level;
  v.height = video_height / zoom_level;
  v.half_width = v.width / 2;
  v.half_height = v.height / 2;
  v.trigger_x = 0.35f * v.half_width;
  v.trigger_y = 0.35f * v.half_height;
  v.force_x = 0.75f * v.half_width;
  v.force_y = 0.75f * v.half_height;
  return v;
}

std::vector<ZoomRegion> apply_cursor_tracking(const std::vector<ZoomRegion>& regions,
                                              const std::vector<CursorSnapshot>& samples, float video_width,
                                              float video_height) {
  const SamplesByTime by_time(samples);
  std::vector<ZoomRegion> result;
  for (const ZoomRegion& r : regions) {
    const TrackingViewport v = tracking_viewport(r.zoom_level, video_width, video_height);
    EDITOR_LOG_DEBUG("🔍 Tracking region {:.2f}s-{:.2f}s: viewport={:.0f}x{:.0f}, trigger_dist=({:.0f}, {:.0f})",
                     r.start_time, r.end_time, v.width, v.height, v.trigger_x, v.trigger_y);
    const auto inside = by_time.within(r.start_time, r.end_time);
    if (inside.empty()) {
      result.push_back(r);
      continue;
    }
    track_region(r, inside, video_width, video_height, result);
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const ZoomRegion& a, const ZoomRegion& b) { return a.start_time < b.start_time; });
  return result;
}

}  // namespace vantelor
