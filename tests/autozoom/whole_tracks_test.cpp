// Whole synthetic tracks through the engine, against regions worked out once and
// kept here; each runs twice, and the two answers must be identical.
#include "autozoom/zoom_regions.h"

#include "autozoom/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantelor {
namespace {

using test::Track;

// A quick move to (1300, 500), a 0.7 s pause, a click there, then working on.
Track click_after_settling() {
  Track t;
  t.at(0, 300, 300).rest(10, 0.1).move(10, 0.02, 100, 20).rest(35, 0.02).press(0.02).rest(5, 0.02).release(0.02);
  t.rest(20, 0.1).move(20, 0.1, 5, 3).rest(50, 0.1);
  return t;
}

// A fling across the screen that stops dead at (1640, 260) and stays a while.
Track hard_brake() {
  Track t;
  t.at(0, 200, 900).rest(30, 0.1).move(8, 0.016, 180, -80).move(1, 0.016, 1, 0).rest(60, 0.016);
  t.move(30, 0.1, -20, 10).rest(40, 0.1);
  return t;
}

// Reading a page: the cursor rests 6 s at (400, 800), then moves on.
Track long_rest() {
  Track t;
  t.at(0, 1600, 200).move(30, 0.1, -40, 20).rest(60, 0.1).move(30, 0.1, 30, -10).move(40, 0.1, -20, 5);
  return t;
}

struct Expected {
  const char* name;
  Track track;
  std::vector<ZoomRegion> regions;
};

TEST(WholeTracks, SameRegionsEveryRun) {
  const Expected cases[] = {
      // The settle and the click join; the click's region, stretched to 3 s,
      // touches the later rest's and the two become one.
      {"click after settling", click_after_settling(), {{1.14, 9.94, 1349.07886f, 529.447388f, 1.616f}}},
      // The stop's zoom opens 1.5 s before it, while the cursor still rests in the
      // far corner, where the view cannot centre on it; the pieces under 0.2 s cut
      // during the fling leave a gap.
      {"hard brake", hard_brake(),
       {{1.7, 2.9, 623.376648f, 729.350647f, 1.54f}, {3.128, 11.104, 1250.37402f, 406.389618f, 1.54f}}},
      {"long rest", long_rest(), {{1.7, 7.6, 623.75293f, 729.014038f, 1.54f}}},
  };
  for (const Expected& c : cases) {
    const auto first = generate_zoom_regions(c.track, 1920, 1080);
    const auto second = generate_zoom_regions(c.track, 1920, 1080);
    EXPECT_EQ(first, second) << c.name;
    test::expect_regions(first, c.regions, c.name);
  }
}

// A minute of work as a capture stores it: one sample per change, so a resting
// cursor leaves a gap. Twenty clicks 3 s apart, each after a 0.64 s move across
// the screen and a 0.3 s pause, the button held 0.1 s.
Track clicks_between_moves() {
  Track t;
  t.at(0, 960, 540);
  const int steps[][2] = {{20, 10}, {-25, 5}, {10, -15}, {-5, 20}};
  for (int k = 0; k < 20; ++k) {
    const int* d = steps[k % 4];
    const double wait = 3.0 * k + 0.2 - t.samples().back().timestamp;
    t.move(1, wait, d[0], d[1]).move(39, 0.016, d[0], d[1]).press(0.3).release(0.1);
  }
  t.move(1, 61.9 - t.samples().back().timestamp, 1, 0);
  return t;
}

TEST(WholeTracks, ClicksStoredAsChangesGiveZooms) {
  const auto regions = generate_zoom_regions(clicks_between_moves(), 1920, 1080);
  // A 62 s capture keeps at most seven points, at least 3.5 s apart, so seven of
  // the clicks get a zoom each (which the cursor tracking may cut where the
  // cursor leaves the view).
  const auto covers = [&](double t) {
    return std::any_of(regions.begin(), regions.end(), [&](const ZoomRegion& r) { return r.start_time <= t && t <= r.end_time; });
  };
  int zoomed = 0;
  for (int k = 0; k < 20; ++k) zoomed += covers(3.0 * k + 0.2 + 39 * 0.016 + 0.3) ? 1 : 0;
  EXPECT_EQ(zoomed, 7);
  for (const ZoomRegion& r : regions) {
    EXPECT_GE(r.zoom_level, 1.2f);
    EXPECT_LE(r.end_time, 61.9);
  }
}

}  // namespace
}  // namespace vantelor
