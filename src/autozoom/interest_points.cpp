#include "autozoom/interest_points.h"

#include "autozoom/log_target.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace vantelor {
namespace {

constexpr float kFastClickSpeed = 300;  // a click made in passing, not aimed
constexpr double kSettleLookBack = 0.5;
constexpr float kSettledSpeed = 100;

constexpr float kBrakeAcceleration = -1000;
constexpr float kFastBefore = 400;
constexpr float kSlowAfter = 50;
constexpr std::int64_t kStayBox = 30;
constexpr double kSettleSpacing = 1.0;

constexpr float kMovingSpeed = 200;
constexpr float kRestRadius = 40;
constexpr double kShortestRest = 1.2;
constexpr float kRestSpeed = 30;

constexpr double kMergeWindow = 0.8;
constexpr float kMergeDistance = 100;
constexpr double kThinningSpacing = 3.5;

float distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

std::int64_t abs_diff(std::int32_t a, std::int32_t b) { return std::llabs(std::int64_t{a} - b); }

// How the editor's log has always shown an optional value.
std::string anticipation_text(const std::optional<double>& settled_at, double time) {
  if (!settled_at) return "None";
  return fmt::format("Some(\"{:.2f}s before\")", time - *settled_at);
}

// When the cursor came to rest before a press: the earliest slow sample of the
// look-back window, which runs from the press back to (not including) the nearest
// earlier sample more than 0.5 s older than the press; the first sample has no
// real speed of its own, so it never counts as rest.
//
// The window of a capture holds some thirty samples and is scanned. Where many
// samples share one time (a damaged file) it never closes, and a scan from every
// press would grow with the square of the samples; past kLongestScan samples the
// window's end comes instead from a stack of the samples so far whose times are
// lower than those of every later one: the nearest sample older than the window is
// always on it, and its times rise, so a binary search finds it. Presses are asked
// about in order.
class SettleFinder {
 public:
  explicit SettleFinder(const std::vector<SampleKinematics>& k) : k_(k) {}

  std::optional<double> before(std::size_t press) {
    const double t = k_[press].time;
    const auto older = [&](std::size_t j) { return t - k_[j].time > kSettleLookBack; };
    std::optional<double> settled_at;
    std::size_t scanned = 0;
    for (std::size_t j = press - 1; j >= 1; --j) {
      if (++scanned > kLongestScan) return from_stack(press, older);
      if (older(j)) break;
      if (k_[j].velocity < kSettledSpeed) settled_at = k_[j].time;
    }
    return settled_at;
  }

 private:
  static constexpr std::size_t kLongestScan = 64;

  template <class Older>
  std::optional<double> from_stack(std::size_t press, const Older& older) {
    if (next_slow_.empty()) {
      next_slow_.assign(k_.size() + 1, k_.size());
      for (std::size_t j = k_.size(); j-- > 0;) next_slow_[j] = k_[j].velocity < kSettledSpeed ? j : next_slow_[j + 1];
    }
    while (pushed_ < press) push(pushed_++);
    // The same test as the scan makes, on the same numbers.
    const auto end = std::partition_point(rising_.begin(), rising_.end(), older);
    const std::size_t from = std::max<std::size_t>(end == rising_.begin() ? 0 : *(end - 1) + 1, 1);
    const std::size_t slow = next_slow_[from];
    if (slow >= press) return std::nullopt;
    return k_[slow].time;
  }

  void push(std::size_t j) {
    // A time that is not a number never ends a window nor counts as slow: a scan
    // back would pass over it, and so does the stack.
    if (std::isnan(k_[j].time)) return;
    while (!rising_.empty() && k_[rising_.back()].time >= k_[j].time) rising_.pop_back();
    rising_.push_back(j);
  }

  const std::vector<SampleKinematics>& k_;
  std::vector<std::size_t> next_slow_;  // the first slow sample at or after each index, once needed
  std::vector<std::size_t> rising_;     // indices below pushed_ with lower times than every later one
  std::size_t pushed_ = 0;
};

bool stays_put(const std::vector<CursorSnapshot>& s, std::size_t i) {
  const std::size_t end = std::min(i + 10, s.size());
  for (std::size_t j = i; j < end; ++j) {
    if (abs_diff(s[j].x, s[i].x) > kStayBox || abs_diff(s[j].y, s[i].y) > kStayBox) return false;
  }
  return true;
}

// The end of the rest window that begins at i: the first later sample farther
// than the rest radius from sample i, or the end of the samples.
std::size_t rest_window_end(const std::vector<CursorSnapshot>& s, std::size_t i) {
  std::size_t end = i + 1;
  while (end < s.size()) {
    const auto dx = static_cast<float>(std::int64_t{s[end].x} - s[i].x);
    const auto dy = static_cast<float>(std::int64_t{s[end].y} - s[i].y);
    if (distance(dx, dy) > kRestRadius) break;
    ++end;
  }
  return end;
}

void join(InterestPoint& group, const InterestPoint& p) {
  group.x = (group.x + p.x) / 2;
  group.y = (group.y + p.y) / 2;
  if (p.importance > group.importance) group.kind = p.kind;
  group.importance = std::max(group.importance, p.importance);
  if (p.kind == InterestKind::Click && p.settled_at) group.settled_at = p.settled_at;
  if (group.duration && p.duration) {
    group.duration = std::max(*group.duration, *p.duration);
  } else if (p.duration) {
    group.duration = p.duration;
  }
}

void sort_by_time(std::vector<InterestPoint>& points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const InterestPoint& a, const InterestPoint& b) { return a.time < b.time; });
}

}  // namespace

std::vector<InterestPoint> detect_clicks(const std::vector<CursorSnapshot>& s,
                                         const std::vector<SampleKinematics>& k) {
  std::vector<InterestPoint> out;
  SettleFinder settle(k);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (!s[i].button_pressed || s[i - 1].button_pressed) continue;
    const float v = k[i].velocity;
    const double t = s[i].timestamp;
    if (v > kFastClickSpeed) {
      EDITOR_LOG_DEBUG("Skipped fast click at {:.2f}s (velocity: {:.0f} px/s)", t, v);
      continue;
    }
    const std::optional<double> settled_at = settle.before(i);
    float importance = 0.4f;
    if (settled_at) importance += static_cast<float>(0.5 * (t - *settled_at));
    importance += 0.15f * (1.0f - std::min(v / kFastClickSpeed, 1.0f));
    importance = std::min(importance, 1.0f);
    out.push_back({settled_at, std::nullopt, t, static_cast<float>(s[i].x), static_cast<float>(s[i].y), importance,
                   InterestKind::Click});
    EDITOR_LOG_INFO("🖱️ Click at {:.2f}s ({}, {}), importance: {:.2f}, anticipation: {}", t, s[i].x, s[i].y,
                    importance, anticipation_text(settled_at, t));
  }
  return out;
}

std::vector<InterestPoint> detect_settles(const std::vector<CursorSnapshot>& s,
                                          const std::vector<SampleKinematics>& k) {
  std::vector<InterestPoint> out;
  double last = -10.0;
  // A stop needs five samples after it to show that it is one.
  for (std::size_t i = 1; i + 5 < s.size(); ++i) {
    const double t = s[i].timestamp;
    if (t - last < kSettleSpacing) continue;
    if (!(k[i].acceleration < kBrakeAcceleration)) continue;
    float before = 0;
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) before = std::max(before, k[j].velocity);
    float after = std::numeric_limits<float>::infinity();
    for (std::size_t j = i; j < i + 5; ++j) after = std::min(after, k[j].velocity);
    if (!(before > kFastBefore && after < kSlowAfter)) continue;
    if (!stays_put(s, i)) continue;
    const float importance = std::min(0.3f + 0.3f * std::min((before - after) / 1000.0f, 1.0f), 1.0f);
    EDITOR_LOG_INFO("⚡ Settling at {:.2f}s ({}, {}), velocity drop: {:.0f} → {:.0f}, importance: {:.2f}", t, s[i].x,
                    s[i].y, before, after, importance);
    out.push_back({std::nullopt, std::nullopt, t, static_cast<float>(s[i].x), static_cast<float>(s[i].y), importance,
                   InterestKind::Settling});
    last = t;
  }
  return out;
}

std::vector<InterestPoint> detect_stationary(const std::vector<CursorSnapshot>& s,
                                             const std::vector<SampleKinematics>& k) {
  std::vector<InterestPoint> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i > 0 && k[i].velocity > kMovingSpeed) {  // a rest cannot begin in mid-move
      ++i;
      continue;
    }
    const std::size_t end = rest_window_end(s, i);
    const double duration = s[end - 1].timestamp - s[i].timestamp;
    double speed_sum = 0, x_sum = 0, y_sum = 0;
    for (std::size_t j = i; j < end; ++j) {
      speed_sum += k[j].velocity;
      x_sum += s[j].x;
      y_sum += s[j].y;
    }
    const auto count = static_cast<double>(end - i);
    if (duration >= kShortestRest && static_cast<float>(speed_sum / count) < kRestSpeed) {
      const auto x = static_cast<float>(x_sum / count);
      const auto y = static_cast<float>(y_sum / count);
      const double time = s[i].timestamp + duration / 2;
      const float importance =
          std::min(0.35f + 0.25f * static_cast<float>(std::min((duration - kShortestRest) / 3.0, 1.0)), 1.0f);
      EDITOR_LOG_INFO("⏸️ Stationary at {:.2f}s ({:.0f}, {:.0f}), duration: {:.2f}s, importance: {:.2f}", time, x, y,
                      duration, importance);
      out.push_back({std::nullopt, duration, time, x, y, importance, InterestKind::Stationary});
    }
    i = end;  // windows never overlap, so every sample is scanned once
  }
  return out;
}

std::vector<InterestPoint> merge_nearby_points(std::vector<InterestPoint> points) {
  if (points.size() < 2) {
    EDITOR_LOG_INFO("📍 After merging: {} interest points", points.size());
    return points;
  }
  sort_by_time(points);
  std::vector<InterestPoint> groups;
  InterestPoint group = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const InterestPoint& p = points[i];
    if (p.time - group.time < kMergeWindow && distance(p.x - group.x, p.y - group.y) < kMergeDistance) {
      join(group, p);
    } else {
      groups.push_back(group);
      group = p;
    }
  }
  groups.push_back(group);
  EDITOR_LOG_INFO("📍 After merging: {} interest points", groups.size());
  return groups;
}

std::vector<InterestPoint> filter_by_density(std::vector<InterestPoint> points, double capture_length) {
  // Compared as doubles: a huge length must not overflow a count.
  const double limit = std::max(std::ceil(capture_length / 10.0), 1.0);
  if (points.empty() || !(capture_length > 0) || static_cast<double>(points.size()) <= limit) {
    EDITOR_LOG_INFO("📍 After density filtering: {} interest points", points.size());
    return points;
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const InterestPoint& a, const InterestPoint& b) { return a.importance > b.importance; });
  std::vector<InterestPoint> kept;
  // The times kept so far, in order: a point is spaced from all of them when it is
  // from the nearest one on either side, so each test is a look-up, not a scan.
  // Times are finite or infinite, never NaN (the samples' times are finite).
  std::set<double> kept_times;
  const auto spaced = [](double a, double b) { return std::fabs(a - b) >= kThinningSpacing; };
  for (const InterestPoint& p : points) {
    if (static_cast<double>(kept.size()) >= limit) break;
    const auto after = kept_times.lower_bound(p.time);
    if (after != kept_times.end() && !spaced(p.time, *after)) continue;
    if (after != kept_times.begin() && !spaced(p.time, *std::prev(after))) continue;
    kept.push_back(p);
    kept_times.insert(p.time);
  }
  sort_by_time(kept);
  EDITOR_LOG_INFO("📍 After density filtering: {} interest points", kept.size());
  return kept;
}

std::vector<InterestPoint> find_interest_points(const std::vector<CursorSnapshot>& samples) {
  const std::vector<SampleKinematics> k = compute_kinematics(samples);
  std::vector<InterestPoint> points = detect_clicks(samples, k);
  for (auto& p : detect_settles(samples, k)) points.push_back(p);
  for (auto& p : detect_stationary(samples, k)) points.push_back(p);
  EDITOR_LOG_INFO("📍 Found {} raw interest points", points.size());
  const double capture_length = samples.empty() ? 0.0 : samples.back().timestamp;
  return filter_by_density(merge_nearby_points(std::move(points)), capture_length);
}

}  // namespace vantelor
