// Zoom regions from interest points: spans, strengths, smoothing, merging and cursor tracking.
#include "autozoom/cursor_tracking.h"
#include "autozoom/zoom_regions.h"

#include "autozoom/fixtures.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantelor {
namespace {

using test::Track;

InterestPoint point(InterestKind kind, double t, float importance = 0.5f) {
  return {std::nullopt, std::nullopt, t, 960, 540, importance, kind};
}
InterestPoint click_settled(double t, double settled_at) {
  InterestPoint p = point(InterestKind::Click, t);
  p.settled_at = settled_at;
  return p;
}
InterestPoint rest(double t, std::optional<double> duration) {
  InterestPoint p = point(InterestKind::Stationary, t);
  p.duration = duration;
  return p;
}
ZoomRegion region(double start, double end, float zoom = 1.5f, float x = 960, float y = 540) {
  return {start, end, x, y, zoom};
}

TEST(RegionsFromPoints, WindowsPerKindEndingInsideTheCapture) {
  struct Case {
    const char* what;
    InterestPoint p;
    double length;
    std::optional<std::pair<double, double>> span;  // none: dropped
  };
  const Case cases[] = {
      {"click", point(InterestKind::Click, 1.0), 10, {{0, 3.5}}},
      {"click after settling", click_settled(10, 9.6), 20, {{9.3, 12.5}}},
      {"click stretched to 3 s", click_settled(10, 9.9), 20, {{9.6, 12.6}}},
      {"click in a capture too short for 3 s", point(InterestKind::Click, 1.0), 2, std::nullopt},
      {"settle", point(InterestKind::Settling, 5), 20, {{3.5, 8}}},
      {"settle near the end: cut at the end", point(InterestKind::Settling, 8), 10, {{6.5, 10}}},
      {"settle too near the end", point(InterestKind::Settling, 9), 10, std::nullopt},
      {"rest", rest(4.6, 1.2), 20, {{2.5, 6.2}}},
      {"long rest at most 6 s", rest(10, 10), 30, {{3.5, 9.5}}},
      {"rest without duration", rest(10, std::nullopt), 30, {{7, 12.5}}},
      {"rest cut at the end", rest(4.6, 1.2), 6, {{2.5, 6}}},
      {"rest whose 3 s would pass the end", rest(4.6, 1.2), 5.2, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = regions_from_points({c.p}, c.length);
    if (!c.span) {
      EXPECT_TRUE(r.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_NEAR(r[0].start_time, c.span->first, 1e-9) << c.what;
    EXPECT_NEAR(r[0].end_time, c.span->second, 1e-9) << c.what;
    EXPECT_LE(r[0].end_time, c.length) << c.what;
  }
}

TEST(RegionsFromPoints, ZoomFollowsImportance) {
  const auto r = regions_from_points({point(InterestKind::Click, 5, 0.8f), point(InterestKind::Click, 15, 0.3f)}, 30);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FLOAT_EQ(r[0].zoom_level, 1.62f);
  EXPECT_FLOAT_EQ(r[1].zoom_level, 1.42f);
  EXPECT_EQ(r[0].target_x, 960);
}

TEST(SmoothZoomLevels, NeighboursEndAtMostAThirdApart) {
  struct Case {
    std::vector<float> in;
    std::vector<float> out;
  };
  const Case cases[] = {
      {{1.3f, 1.7f}, {1.35f, 1.65f}},
      {{1.7f, 1.3f}, {1.65f, 1.35f}},
      {{1.3f, 1.7f, 1.3f}, {1.35f, 1.625f, 1.325f}},  // one pass: the middle moves twice
      {{1.3f, 1.6f}, {1.3f, 1.6f}},
      {{1.1f, 1.35f, 1.9f}, {1.2f, 1.475f, 1.775f}},  // then clamped to the engine's range
  };
  for (const Case& c : cases) {
    std::vector<ZoomRegion> regions;
    for (float z : c.in) regions.push_back(region(0, 1, z));
    smooth_zoom_levels(regions);
    for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(regions[i].zoom_level, c.out[i], 1e-5) << i;
  }
}

TEST(MergeZoomRegions, TouchingRegionsJoin) {
  const auto joined = merge_zoom_regions({region(4, 7, 1.3f, 100, 100), region(0, 4, 1.5f, 300, 100)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0], region(0, 7, 1.5f, 200, 100));
  EXPECT_EQ(merge_zoom_regions({region(0, 4), region(4.01, 7)}).size(), 2u);
  // A chain is midpoint by midpoint: later regions weigh more.
  const auto chain = merge_zoom_regions({region(0, 4, 1.3f, 0), region(3, 6, 1.3f, 400), region(5, 9, 1.3f, 800)});
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_FLOAT_EQ(chain[0].target_x, 500);
  EXPECT_EQ(chain[0].end_time, 9);
  // A region inside another keeps the outer end.
  EXPECT_EQ(merge_zoom_regions({region(0, 6), region(1, 2)})[0].end_time, 6);
}

TEST(CursorTracking, ViewportAndBoxes) {
  const TrackingViewport v = tracking_viewport(1.5f, 1920, 1080);
  EXPECT_FLOAT_EQ(v.width, 1280);
  EXPECT_FLOAT_EQ(v.height, 720);
  EXPECT_FLOAT_EQ(v.half_width, 640);
  EXPECT_FLOAT_EQ(v.half_height, 360);
  EXPECT_FLOAT_EQ(v.trigger_x, 224);
  EXPECT_FLOAT_EQ(v.trigger_y, 126);
  EXPECT_FLOAT_EQ(v.force_x, 480);
  EXPECT_FLOAT_EQ(v.force_y, 270);
}

// Samples every 0.1 s from 0 to 4 s: at the target, then at (x, y) from `from` on.
std::vector<CursorSnapshot> jump(double from, int x, int y) {
  std::vector<CursorSnapshot> s;
  for (int k = 0; k <= 40; ++k) {
    const double t = k / 10.0;
    const bool moved = t >= from - 1e-9;
    s.push_back({t, moved ? x : 960, moved ? y : 540, false, CursorShape::Arrow});
  }
  return s;
}

TEST(CursorTracking, SplitsWhereTheCursorLeavesTheTrigger) {
  test::LogCapture log;
  struct Case {
    const char* what;
    std::vector<CursorSnapshot> samples;
    std::vector<ZoomRegion> pieces;
  };
  const Case cases[] = {
      // Sample 12 is the first looked at after the jump; the target is kept inside the frame.
      {"normal split", jump(1.0, 1400, 540), {region(0, 1.2), region(1.2, 4, 1.5f, 1280, 540)}},
      {"within the trigger box", jump(1.0, 1150, 640), {region(0, 4)}},
      // A calm target waits 0.4 s: samples 0.3 s in are passed over.
      {"not before 0.4 s", jump(0.1, 1260, 540), {region(0, 0.6), region(0.6, 4, 1.5f, 1200, 540)}},
      // Leaving the view splits at once, even before 0.4 s.
      {"forced early", jump(0.3, 1500, 540), {region(0, 0.3), region(0.3, 4, 1.5f, 1280, 540)}},
      // A split at the region's start leaves no first piece.
      {"forced at the start", jump(0, 1500, 540), {region(0, 4, 1.5f, 1280, 540)}},
      // The last sample is always looked at; a last piece of 0.2 s or less is dropped.
      {"split on the last sample", jump(3.95, 1400, 540), {region(0, 4)}},
      {"short last piece", jump(3.85, 1400, 540), {region(0, 3.9)}},
  };
  for (const Case& c : cases) {
    const auto out = apply_cursor_tracking({region(0, 4)}, c.samples, 1920, 1080);
    test::expect_regions(out, c.pieces, c.what);
  }
  EXPECT_TRUE(log.contains(
      "🎯 Cursor tracking split at 1.20s: target (960, 540) → (1280, 540), cursor at (1400, 540), normal"));
  EXPECT_TRUE(log.contains(
      "🎯 Cursor tracking split at 0.30s: target (960, 540) → (1280, 540), cursor at (1500, 540), FORCED (cursor "
      "leaving viewport)"));
  EXPECT_TRUE(log.contains("🔀 Region 0.00s-4.00s split into 2 segments for cursor tracking"));
  EXPECT_TRUE(log.contains("🔀 Region 0.00s-4.00s split into 1 segments for cursor tracking"));
}

TEST(CursorTracking, RegionsWithoutSamplesAndSamplesOutOfOrder) {
  const std::vector<ZoomRegion> regions = {region(10, 12), region(0, 4)};
  // No sample inside: unchanged, and the result is sorted by start.
  const auto untouched = apply_cursor_tracking(regions, jump(5, 0, 0), 1920, 1080);
  ASSERT_EQ(untouched.size(), 2u);
  EXPECT_EQ(untouched[0], region(0, 4, 1.5f, 960, 540));
  EXPECT_EQ(untouched[1], region(10, 12));
  // Samples in any order are found, and looked at in recording order: the
  // reversed track meets the moved cursor first, at 4 s.
  test::LogCapture log;
  auto reversed = jump(1.0, 1400, 540);
  std::reverse(reversed.begin(), reversed.end());
  const auto out = apply_cursor_tracking({region(0, 4)}, reversed, 1920, 1080);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], region(0, 4));
  EXPECT_TRUE(log.contains("🎯 Cursor tracking split at 4.00s: target (960, 540) → (1280, 540)"));
}

TEST(GenerateZoomRegions, FewerThanTwoSamplesGiveNothingAndNoLog) {
  test::LogCapture log;
  EXPECT_TRUE(generate_zoom_regions({}, 1920, 1080).empty());
  EXPECT_TRUE(generate_zoom_regions({{1.0, 5, 5, true, CursorShape::Arrow}}, 1920, 1080).empty());
  EXPECT_FALSE(log.contains("Auto-Zoom"));
}

TEST(GenerateZoomRegions, SamplesWithoutATimeAreLeftOut) {
  // Only a damaged metadata file carries them; the sorts need comparable times.
  Track t;
  t.at(0, 500, 500).rest(30, 0.1).press(0.1).release(0.1).rest(30, 0.1);
  std::vector<CursorSnapshot> damaged = t.samples();
  damaged.insert(damaged.begin() + 20, {std::nan(""), 10, 10, true, CursorShape::Arrow});
  damaged.push_back({std::numeric_limits<double>::infinity(), 0, 0, false, CursorShape::Arrow});
  EXPECT_EQ(generate_zoom_regions(damaged, 1920, 1080), generate_zoom_regions(t, 1920, 1080));
  EXPECT_FALSE(generate_zoom_regions(t, 1920, 1080).empty());
}

TEST(GenerateZoomRegions, ATrackedRegionComesOutWhole) {
  test::LogCapture log;
  // Settles at 1 s, rests, then wanders right at 2.5 s and stays.
  Track t;
  t.at(0, 500, 500).move(4, 0.1, 60, 0).move(1, 0.1, 1, 0).rest(14, 0.1).move(1, 0.1, 200, 0).move(1, 0.1, 200, 0)
      .rest(40, 0.1);
  const auto regions = generate_zoom_regions(t, 1920, 1080);
  EXPECT_TRUE(log.contains("🎬 Luxury Auto-Zoom Engine v2.0 analyzing 62 cursor positions (video: 1920x1080)"));
  // Tracking cut the region; the second merge made it one again.
  EXPECT_TRUE(log.contains("segments for cursor tracking"));
  EXPECT_FALSE(log.contains("📍 After cursor tracking: 1 zoom regions"));
  EXPECT_TRUE(log.contains("✅ Generated 1 luxury zoom regions"));
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_LE(regions[0].end_time, t.samples().back().timestamp);
}

}  // namespace
}  // namespace vantelor
