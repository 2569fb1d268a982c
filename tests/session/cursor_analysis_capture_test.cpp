// The editor's data commands on a capture made by the real trackers under X.
#include "session/session_fixture.h"
#include "platform/x11_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

void pointer_to(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XFlush(d);
}

// A fast move that brakes at (1200, 600), a rest, then a click there.
TEST(DesktopCapture, CursorDataAndZoomSuggestionsOfARealCapture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  X11Display display = X11Display::open();
  ASSERT_TRUE(display.get());
  Display* d = display.get();
  SessionCore s(CoreProcess::Env{{"VANTELOR_PLATFORM", "x11"}});
  ASSERT_TRUE(s.core.started());
  pointer_to(d, 200, 200);
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty()) << s.core.log();
  std::this_thread::sleep_for(500ms);
  for (int i = 1; i <= 10; ++i) {
    pointer_to(d, 200 + 100 * i, 200 + 40 * i);
    std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(1500ms);
  XTestFakeButtonEvent(d, 1, True, 0);
  XFlush(d);
  std::this_thread::sleep_for(120ms);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(s.stop(id).status, 200);

  const OJson data = s.core.invoke("load_cursor_data", {{"recordingId", id}}).json();
  EXPECT_EQ(data["metadata"]["editor_version"], "v2");
  EXPECT_EQ(data["metadata"]["capture_mode"], "monitor");
  EXPECT_EQ(data["metadata"]["video_width"], 1920);
  const OJson& snapshots = data["snapshots"];
  ASSERT_GE(snapshots.size(), 5u) << data.dump();
  bool pressed_at_target = false;
  for (const auto& snap : snapshots) {
    if (snap["button_pressed"] == true) pressed_at_target = snap["x"] == 1200 && snap["y"] == 600;
  }
  EXPECT_TRUE(pressed_at_target) << snapshots.dump();

  const HttpReply answer = s.core.invoke("analyze_cursor", {{"recordingId", id}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  const OJson regions = answer.json();
  ASSERT_FALSE(regions.empty()) << s.core.log();
  const double end = snapshots.back()["timestamp"].get<double>();
  for (const auto& r : regions) {
    EXPECT_LE(r["end_time"].get<double>(), end);
    EXPECT_GE(r["zoom_level"].get<double>(), 1.2);
    EXPECT_LE(r["zoom_level"].get<double>(), 1.8);
  }
  EXPECT_NEAR(regions[0]["target_x"].get<double>(), 1200, 150) << regions.dump();
  EXPECT_NEAR(regions[0]["target_y"].get<double>(), 600, 150) << regions.dump();
  // No key was pressed, and the keyboard section is only written for key events.
  const HttpReply keys = s.core.invoke("load_keyboard_data", {{"recordingId", id}});
  EXPECT_EQ(keys.status, 200);
}

}  // namespace
}  // namespace vantelor::test
