// The parts of the engine that were rewritten to grow linearly with the capture
// (the settle look-back before a press, the thinning's spacing test, the samples of
// a region when the samples are out of order) give exactly what the direct forms
// they replaced give. The direct forms are kept here as the reference; the inputs
// are random, dense in the cases the rewrites exist for: many samples at one time,
// times out of order, times that are not numbers.
#include "autozoom/cursor_tracking.h"
#include "autozoom/interest_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantelor {
namespace engine_scaling_test {
namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next(std::uint32_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>((state_ >> 33) % n);
  }

 private:
  std::uint64_t state_;
};

// The look-back as a scan from the press, the form it had.
std::optional<double> settled_by_scan(const std::vector<SampleKinematics>& k, std::size_t press) {
  std::optional<double> settled_at;
  for (std::size_t j = press - 1; j >= 1; --j) {
    if (k[press].time - k[j].time > 0.5) break;
    if (k[j].velocity < 100) settled_at = k[j].time;
  }
  return settled_at;
}

bool same_time(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

enum class Times { Rising, ManyAtOnce, Shuffled, WithNaN };

std::vector<CursorSnapshot> random_track(Random& r, std::size_t n, Times times) {
  std::vector<CursorSnapshot> s;
  double t = 0;
  int x = 500, y = 500;
  bool pressed = false;
  for (std::size_t i = 0; i < n; ++i) {
    switch (times) {
      case Times::Rising: t += 0.016 * r.next(4); break;
      case Times::ManyAtOnce: t += r.next(400) == 0 ? 0.7 : 0.0; break;
      case Times::Shuffled: t = 0.05 * r.next(2000); break;
      case Times::WithNaN: t += 0.001 * r.next(3); break;
    }
    // Mostly still or slow, now and then a jump: both sides of the 100 px/s line.
    if (r.next(5) == 0) x += static_cast<int>(r.next(3)) - 1;
    if (r.next(50) == 0) y += static_cast<int>(r.next(400)) - 200;
    if (r.next(7) == 0) pressed = !pressed;
    const double time = times == Times::WithNaN && r.next(30) == 0 ? std::nan("") : t;
    s.push_back({time, x, y, pressed, CursorShape::Arrow});
  }
  return s;
}

TEST(EngineScaling, SettleTimesAreTheScansOwn) {
  Random r(7);
  std::size_t presses = 0;
  std::size_t settled = 0;
  for (const Times times : {Times::Rising, Times::ManyAtOnce, Times::Shuffled, Times::WithNaN}) {
    for (int round = 0; round < 3; ++round) {
      const auto s = random_track(r, 3000, times);
      const auto k = compute_kinematics(s);
      const auto found = detect_clicks(s, k);
      // The clicks the detector keeps are the slow presses, in order.
      std::size_t next = 0;
      for (std::size_t i = 1; i < s.size(); ++i) {
        if (!s[i].button_pressed || s[i - 1].button_pressed || k[i].velocity > 300) continue;
        ASSERT_LT(next, found.size());
        const auto want = settled_by_scan(k, i);
        EXPECT_TRUE(same_time(found[next].settled_at, want))
            << "press " << i << " of track " << static_cast<int>(times) << "/" << round;
        ++presses;
        settled += want.has_value();
        ++next;
      }
      EXPECT_EQ(next, found.size());
    }
  }
  // The tracks reach both answers, often.
  EXPECT_GT(presses, 1000u);
  EXPECT_GT(settled, 100u);
  EXPECT_GT(presses - settled, 100u);
}

// The thinning's test of every point against every point kept, the form it had.
std::vector<InterestPoint> thinned_by_scan(std::vector<InterestPoint> points, double capture_length) {
  const double limit = std::max(std::ceil(capture_length / 10.0), 1.0);
  if (points.empty() || !(capture_length > 0) || static_cast<double>(points.size()) <= limit) return points;
  std::stable_sort(points.begin(), points.end(),
                   [](const InterestPoint& a, const InterestPoint& b) { return a.importance > b.importance; });
  std::vector<InterestPoint> kept;
  for (const InterestPoint& p : points) {
    if (static_cast<double>(kept.size()) >= limit) break;
    if (std::all_of(kept.begin(), kept.end(), [&](const InterestPoint& k) { return std::fabs(p.time - k.time) >= 3.5; })) {
      kept.push_back(p);
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const InterestPoint& a, const InterestPoint& b) { return a.time < b.time; });
  return kept;
}

TEST(EngineScaling, ThinningKeepsWhatTheScanKept) {
  Random r(11);
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 40; ++round) {
    std::vector<InterestPoint> points;
    const std::size_t n = 50 + r.next(800);
    for (std::size_t i = 0; i < n; ++i) {
      // Times on a coarse grid, so that equal and exactly-3.5-apart times occur.
      double t = 0.25 * r.next(4000);
      if (r.next(200) == 0) t = r.next(2) ? inf : -inf;
      points.push_back({std::nullopt, std::nullopt, t, static_cast<float>(i), 0, 0.05f * r.next(20), InterestKind::Click});
    }
    const double length = 10.0 * (1 + r.next(60));
    const auto got = filter_by_density(points, length);
    const auto want = thinned_by_scan(points, length);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i].time), std::bit_cast<std::uint64_t>(want[i].time)) << round;
      EXPECT_EQ(got[i].x, want[i].x) << round;  // the same point, not only the same time
    }
  }
}

// The region's samples of samples out of time order, by scanning them all.
std::vector<ZoomRegion> tracked_by_scan(const std::vector<ZoomRegion>& regions, const std::vector<CursorSnapshot>& samples,
                                        float w, float h) {
  std::vector<ZoomRegion> result;
  for (const ZoomRegion& r : regions) {
    std::vector<const CursorSnapshot*> inside;
    for (const CursorSnapshot& s : samples) {
      if (r.start_time <= s.timestamp && s.timestamp <= r.end_time) inside.push_back(&s);
    }
    // The region tracked over exactly those samples, in recording order: all of
    // them lie inside it, so nothing is left to find.
    std::vector<CursorSnapshot> own;
    for (const CursorSnapshot* s : inside) own.push_back(*s);
    if (own.empty()) {
      result.push_back(r);
      continue;
    }
    const auto pieces = apply_cursor_tracking({r}, own, w, h);
    result.insert(result.end(), pieces.begin(), pieces.end());
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const ZoomRegion& a, const ZoomRegion& b) { return a.start_time < b.start_time; });
  return result;
}

TEST(EngineScaling, OutOfOrderSamplesAreFoundAsAScanFindsThem) {
  Random r(5);
  for (int round = 0; round < 20; ++round) {
    std::vector<CursorSnapshot> samples;
    for (int i = 0; i < 600; ++i) {
      const double t = r.next(40) == 0 ? std::nan("") : 0.1 * r.next(300);
      samples.push_back({t, static_cast<int>(r.next(1920)), static_cast<int>(r.next(1080)), false, CursorShape::Arrow});
    }
    std::vector<ZoomRegion> regions;
    for (double start = 0; start < 30; start += 3.0 + 0.5 * r.next(6)) {
      regions.push_back({start, start + 2.0 + 0.1 * r.next(10), 960, 540, 1.2f + 0.1f * r.next(6)});
    }
    const auto got = apply_cursor_tracking(regions, samples, 1920, 1080);
    const auto want = tracked_by_scan(regions, samples, 1920, 1080);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start_time, want[i].start_time) << round << " " << i;
      EXPECT_EQ(got[i].end_time, want[i].end_time) << round << " " << i;
      EXPECT_EQ(got[i].target_x, want[i].target_x) << round << " " << i;
      EXPECT_EQ(got[i].target_y, want[i].target_y) << round << " " << i;
    }
  }
}

}  // namespace
}  // namespace engine_scaling_test
}  // namespace vantelor
