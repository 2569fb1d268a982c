#pragma once
// Cursor tracks for the auto-zoom tests, written as moves in time.
#include "metadata/cursor_data.h"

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

}  // namespace vantelor::test
