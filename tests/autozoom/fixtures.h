#pragma once
// Cursor tracks for the auto-zoom tests, written as moves in time, and the
// comparison of regions that times and targets only match to rounding.
#include "autozoom/zoom_region.h"
#include "metadata/cursor_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantelor::test {

class Track {
 public:
  // The first sample.
  Track& at(double t, int x, int y, bool pressed = false) {
    samples_.push_back({t, x, y, pressed, CursorShape::Arrow});
    return *this;
  }
  // n samples every dt seconds, each moving by (dx, dy).
  Track& move(int n, double dt, int dx, int dy, bool pressed = false) {
    for (int i = 0; i < n; ++i) {
      const CursorSnapshot& last = samples_.back();
      samples_.push_back({last.timestamp + dt, last.x + dx, last.y + dy, pressed, CursorShape::Arrow});
    }
    return *this;
  }
  Track& rest(int n, double dt) { return move(n, dt, 0, 0); }
  Track& press(double dt) { return move(1, dt, 0, 0, true); }
  Track& release(double dt) { return move(1, dt, 0, 0, false); }
  const std::vector<CursorSnapshot>& samples() const { return samples_; }
  operator const std::vector<CursorSnapshot>&() const { return samples_; }

 private:
  std::vector<CursorSnapshot> samples_;
};

inline void expect_regions(const std::vector<ZoomRegion>& got, const std::vector<ZoomRegion>& want,
                           const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].start_time, want[i].start_time, 1e-9) << what << " " << i;
    EXPECT_NEAR(got[i].end_time, want[i].end_time, 1e-9) << what << " " << i;
    EXPECT_FLOAT_EQ(got[i].target_x, want[i].target_x) << what << " " << i;
    EXPECT_FLOAT_EQ(got[i].target_y, want[i].target_y) << what << " " << i;
    EXPECT_FLOAT_EQ(got[i].zoom_level, want[i].zoom_level) << what << " " << i;
  }
}

}  // namespace vantelor::test
