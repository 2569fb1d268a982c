// The area windows are placed in, from the monitor and the desktop's work area,
// and a remembered place brought back inside it.
#include "platform/shell/work_area.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

constexpr ScreenArea kLeftMonitor{{0, 0}, {1920, 1080}};

TEST(WorkArea, TheMonitorLessThePanelsStrips) {
  struct Case {
    const char* what;
    std::optional<ScreenArea> work_area;
    ScreenArea usable;
  };
  for (const Case& c : {
           // The work area spans both monitors of a 3840-wide screen.
           Case{"a top panel", ScreenArea{{0, 40}, {3840, 1040}}, {{0, 40}, {1920, 1040}}},
           Case{"a bottom and a left panel", ScreenArea{{48, 0}, {3792, 1052}}, {{48, 0}, {1872, 1052}}},
           Case{"no panel", ScreenArea{{0, 0}, {3840, 1080}}, kLeftMonitor},
           Case{"no work area named", std::nullopt, kLeftMonitor},
           Case{"a work area beside the monitor", ScreenArea{{1920, 0}, {1920, 1080}}, kLeftMonitor},
       }) {
    EXPECT_EQ(usable_area(kLeftMonitor, c.work_area), c.usable) << c.what;
  }
  // The primary monitor on the right keeps its own origin.
  EXPECT_EQ(usable_area({{1920, 0}, {1920, 1080}}, ScreenArea{{0, 40}, {3840, 1040}}),
            (ScreenArea{{1920, 40}, {1920, 1040}}));
}

TEST(WorkArea, APlaceIsBroughtInsideAsLittleAsItTakes) {
  const ScreenArea area{{0, 40}, {1920, 1040}};
  struct Case {
    const char* what;
    WindowPosition at;
    WindowSize size;
    WindowPosition placed;
  };
  for (const Case& c : {
           Case{"inside already", {300, 200}, {320, 220}, {300, 200}},
           Case{"under the panel", {0, 0}, {320, 220}, {0, 40}},
           Case{"past the right and bottom edges", {1800, 1000}, {320, 220}, {1600, 860}},
           Case{"left of the screen", {-50, 500}, {320, 220}, {0, 500}},
           Case{"larger than the area", {100, 100}, {2000, 1200}, {0, 40}},
       }) {
    EXPECT_EQ(keep_inside(c.at, c.size, area), c.placed) << c.what;
  }
}

}  // namespace
}  // namespace vantelor
