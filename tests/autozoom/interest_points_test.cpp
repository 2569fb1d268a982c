// Interest points from cursor samples: kinematics, the three detectors, merging and thinning.
#include "autozoom/interest_points.h"

#include "autozoom/fixtures.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <climits>

namespace vantelor {
namespace {

using test::Track;

CursorSnapshot at(double t, int x, int y, bool pressed = false) { return {t, x, y, pressed, CursorShape::Arrow}; }

std::vector<InterestPoint> clicks(const std::vector<CursorSnapshot>& s) {
  return detect_clicks(s, compute_kinematics(s));
}
std::vector<InterestPoint> settles(const std::vector<CursorSnapshot>& s) {
  return detect_settles(s, compute_kinematics(s));
}
std::vector<InterestPoint> rests(const std::vector<CursorSnapshot>& s) {
  return detect_stationary(s, compute_kinematics(s));
}

InterestPoint point(double t, float x, float y, float importance, InterestKind kind) {
  return {std::nullopt, std::nullopt, t, x, y, importance, kind};
}

TEST(Kinematics, SpeedPerSecondWithAFloorOnTheGap) {
  const auto k = compute_kinematics({at(0, 0, 0), at(1, 30, 40), at(1, 33, 44), at(3, 33, 44)});
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0].velocity, 0);
  EXPECT_EQ(k[0].acceleration, 0);
  EXPECT_FLOAT_EQ(k[1].velocity, 50);
  EXPECT_FLOAT_EQ(k[1].acceleration, 50);  // from the first sample's 0
  EXPECT_FLOAT_EQ(k[2].velocity, 5000);    // equal times: 5 px over 0.001 s
  EXPECT_FLOAT_EQ(k[2].acceleration, (5000 - 50) / 0.001f);
  EXPECT_FLOAT_EQ(k[3].velocity, 0);
  EXPECT_FLOAT_EQ(k[3].acceleration, -2500);
  // The ends of the coordinate range do not wrap around.
  const auto far = compute_kinematics({at(0, INT_MIN, 0), at(1, INT_MAX, 0)});
  EXPECT_FLOAT_EQ(far[1].velocity, 4294967295.0f);
}

TEST(Clicks, PressEdgesAndTheSpeedBoundary) {
  struct Case {
    const char* what;
    std::vector<CursorSnapshot> samples;
    std::size_t count;
  };
  const Case cases[] = {
      {"held from the first sample", {at(0, 0, 0, true), at(0.1, 0, 0, true), at(0.2, 0, 0, false)}, 0},
      {"held over several samples counts once", {at(0, 0, 0), at(1, 0, 0, true), at(2, 0, 0, true)}, 1},
      {"two presses", {at(0, 0, 0), at(1, 0, 0, true), at(2, 0, 0), at(3, 0, 0, true)}, 2},
      {"exactly 300 px/s counts", {at(0, 0, 0), at(1, 300, 0, true)}, 1},
      {"300.1 px/s is a click in passing", {at(0, 0, 0), at(10, 3001, 0, true)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(clicks(c.samples).size(), c.count) << c.what;
}

TEST(Clicks, SettlingBeforeThePressRaisesImportance) {
  test::LogCapture log;
  // 60, 150 and 80 px/s within the half second, then the press arriving at 50 px/s.
  const std::vector<CursorSnapshot> s = {at(9.4, 0, 0), at(9.5, 6, 0), at(9.6, 21, 0), at(9.7, 29, 0),
                                         at(10.0, 44, 0, true)};
  const auto c = clicks(s);
  ASSERT_EQ(c.size(), 1u);
  ASSERT_TRUE(c[0].settled_at.has_value());
  EXPECT_DOUBLE_EQ(*c[0].settled_at, 9.5);  // exactly 0.5 s before still counts; the earliest wins
  EXPECT_NEAR(c[0].importance, 0.775f, 1e-5);
  EXPECT_EQ(c[0].kind, InterestKind::Click);
  EXPECT_FALSE(c[0].duration.has_value());
  EXPECT_TRUE(log.contains("vantelor_lib::commands::editor"));
  EXPECT_TRUE(log.contains("🖱️ Click at 10.00s (44, 0), importance: 0.77, anticipation: Some(\"0.50s before\")"));

  // The first sample is never taken as rest, so a press on the second has none.
  const auto second = clicks({at(9.8, 0, 0), at(10.0, 0, 0, true)});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].settled_at.has_value());
  EXPECT_NEAR(second[0].importance, 0.55f, 1e-6);
  EXPECT_TRUE(log.contains("🖱️ Click at 10.00s (0, 0), importance: 0.55, anticipation: None"));
  const auto third = clicks({at(9.7, 0, 0), at(9.8, 0, 0), at(10.0, 0, 0, true)});
  ASSERT_TRUE(third[0].settled_at.has_value());
  EXPECT_DOUBLE_EQ(*third[0].settled_at, 9.8);
  // A slow sample more than half a second back is outside the look-back.
  const auto late = clicks({at(0, 0, 0), at(9.0, 0, 0), at(9.4, 280, 0), at(10.0, 400, 0, true)});
  EXPECT_FALSE(late[0].settled_at.has_value());
}

// Moving at 500 px/s, braking to a stop at sample 5, then resting.
Track brake_at(double t0) {
  Track track;
  track.at(t0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).rest(12, 0.1);
  return track;
}

TEST(Settles, AHardBrakeAfterAFastMove) {
  test::LogCapture log;
  const auto s = settles(brake_at(0));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0].time, 0.5, 1e-9);
  EXPECT_EQ(s[0].x, 302);
  EXPECT_NEAR(s[0].importance, 0.45f, 1e-6);  // 0.3 + 0.3 x (500 - 0) / 1000
  EXPECT_EQ(s[0].kind, InterestKind::Settling);
  EXPECT_TRUE(log.contains("⚡ Settling at 0.50s (302, 100), velocity drop: 500 → 0, importance: 0.45"));
}

TEST(Settles, StopsThatDoNotCount) {
  // In the last five samples: nothing after it shows the stop.
  Track end;
  end.at(0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).rest(4, 0.1);
  EXPECT_TRUE(settles(end).empty());
  // Drifting away after the brake is no settle.
  Track drift;
  drift.at(0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).move(4, 0.1, 1, 0).move(8, 0.1, 8, 0);
  EXPECT_TRUE(settles(drift).empty());
  // Two qualifying stops 0.9 s apart give one settle; 1.0 s apart, two.
  auto two_stops = [](int pause) {
    Track t;
    t.at(0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).rest(9 + pause, 0.05);
    t.move(3, 0.05, 25, 0).move(1, 0.05, 1, 0).rest(12, 0.05);
    return settles(t);
  };
  const auto close = two_stops(5);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_NEAR(close[0].time, 0.5, 1e-9);
  const auto apart = two_stops(8);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_NEAR(apart[1].time, 1.55, 1e-9);
}

TEST(Stationary, RestsOfAtLeastASecondAndAFifth) {
  test::LogCapture log;
  struct Case {
    const char* what;
    Track track;
    std::size_t count;
    float importance;
  };
  Track short_rest, long_rest, jitter, busy;
  short_rest.at(0, 500, 500).rest(1, 1.19).move(1, 0.1, 300, 0);
  long_rest.at(0, 500, 500).rest(42, 0.1).move(1, 0.1, 300, 0);
  // Inside 40 px, but moving at 200 px/s on average.
  jitter.at(0, 500, 500);
  for (int i = 0; i < 10; ++i) jitter.move(1, 0.1, 20, 0).move(1, 0.1, -20, 0);
  // A rest cannot begin in mid-move, but begins at the next slow sample.
  busy.at(0, 0, 0).move(1, 0.1, 300, 0).rest(20, 0.1);
  const Case cases[] = {{"1.19 s", short_rest, 0, 0},
                        {"4.2 s", long_rest, 1, 0.6f},
                        {"jitter", jitter, 0, 0},
                        {"after a move", busy, 1, 0.35f + 0.25f * 0.7f / 3}};
  for (const Case& c : cases) {
    const auto r = rests(c.track);
    ASSERT_EQ(r.size(), c.count) << c.what;
    if (c.count) {
      EXPECT_NEAR(r[0].importance, c.importance, 1e-5) << c.what;
    }
  }
  const auto r = rests(long_rest);
  EXPECT_NEAR(r[0].time, 2.1, 1e-9);
  EXPECT_NEAR(*r[0].duration, 4.2, 1e-9);
  EXPECT_EQ(r[0].x, 500);
  EXPECT_TRUE(log.contains("⏸️ Stationary at 2.10s (500, 500), duration: 4.20s, importance: 0.60"));
}

TEST(Stationary, PositionIsTheWindowsMean) {
  // 0 to 3 s within 40 px of the first sample, then away.
  const auto r = rests({at(0, 100, 100), at(1, 110, 100), at(2, 120, 130), at(3, 90, 110), at(3.1, 400, 400)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].x, 105);
  EXPECT_FLOAT_EQ(r[0].y, 110);
  EXPECT_DOUBLE_EQ(r[0].time, 1.5);
}

TEST(Merging, WindowsAreMeasuredFromTheGroupsFirstPoint) {
  const auto groups = merge_nearby_points({point(1.0, 10, 10, 0.5f, InterestKind::Click),
                                           point(0.0, 10, 10, 0.5f, InterestKind::Click),
                                           point(0.5, 10, 10, 0.5f, InterestKind::Click)});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].time, 0.0);
  EXPECT_EQ(groups[1].time, 1.0);
  // 100 px apart is too far.
  EXPECT_EQ(merge_nearby_points({point(0, 0, 0, 0.5f, InterestKind::Click), point(0.1, 100, 0, 0.5f, InterestKind::Click)})
                .size(),
            2u);
}

TEST(Merging, AJoinedGroupKeepsTheStrongestKindAndBothExtras) {
  InterestPoint click = point(10.0, 100, 100, 0.55f, InterestKind::Click);
  click.settled_at = 9.6;
  InterestPoint rest = point(10.3, 120, 100, 0.6f, InterestKind::Stationary);
  rest.duration = 2.0;
  const auto g = merge_nearby_points({rest, click});
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].kind, InterestKind::Stationary);
  EXPECT_FLOAT_EQ(g[0].importance, 0.6f);
  EXPECT_EQ(g[0].settled_at, 9.6);
  EXPECT_EQ(g[0].duration, 2.0);
  EXPECT_EQ(g[0].time, 10.0);
  EXPECT_FLOAT_EQ(g[0].x, 110);
  // Equal importance keeps the first kind.
  const auto tie = merge_nearby_points(
      {point(1, 0, 0, 0.5f, InterestKind::Settling), point(1.1, 0, 0, 0.5f, InterestKind::Stationary)});
  EXPECT_EQ(tie[0].kind, InterestKind::Settling);
}

TEST(Thinning, OnePointPerStartedTenSecondsAtLeastThreeAndAHalfApart) {
  std::vector<InterestPoint> many;
  for (int i = 0; i < 8; ++i) many.push_back(point(i * 3.0, 0, 0, 0.3f + 0.05f * i, InterestKind::Click));
  // 25 s: three points; the strongest first, each 3.5 s from those kept.
  const auto kept = filter_by_density(many, 25);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].time, 9);
  EXPECT_EQ(kept[1].time, 15);
  EXPECT_EQ(kept[2].time, 21);
  EXPECT_EQ(filter_by_density(many, 5).size(), 1u);
  // Of two points 3 s apart the weaker goes, even below the limit.
  const auto pair = filter_by_density(
      {point(1, 0, 0, 0.4f, InterestKind::Click), point(4, 0, 0, 0.7f, InterestKind::Click),
       point(4.5, 0, 0, 0.5f, InterestKind::Click)},
      10);
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0].time, 4);
  // Not thinned: a capture of no length, or no more points than the limit.
  EXPECT_EQ(filter_by_density(many, 0).size(), 8u);
  EXPECT_EQ(filter_by_density(many, 75).size(), 8u);
  EXPECT_EQ(filter_by_density(many, 1e300).size(), 8u);
}

TEST(InterestPoints, DetectorsRunInOrderThenMergeAndThin) {
  test::LogCapture log;
  Track t;
  t.at(0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).rest(20, 0.1).press(0.1).release(0.1).rest(10, 0.1);
  const auto points = find_interest_points(t);
  EXPECT_TRUE(log.contains("📍 Found 3 raw interest points"));
  EXPECT_TRUE(log.contains("📍 After merging: 2 interest points"));
  EXPECT_TRUE(log.contains("📍 After density filtering: 1 interest points"));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(find_interest_points({}).empty());
}

}  // namespace
}  // namespace vantelor
