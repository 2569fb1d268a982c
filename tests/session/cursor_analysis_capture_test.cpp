// The editor's data commands on a capture made by the real trackers under X.
#include "session/session_fixture.h"
#include "platform/x11_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <optional>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

void pointer_to(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XFlush(d);
}

// A fast move that brakes at (1200, 600), a rest, a click there, then moving on.
TEST(DesktopCapture, CursorDataAndZoomSuggestionsOfARealCapture) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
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
  // The tracker writes changes only: a capture's cursor ends at its last move.
  for (int i = 1; i <= 10; ++i) {
    pointer_to(d, 1200 - 50 * i, 600 - 20 * i);
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(s.stop(id).status, 200);

  const OJson data = s.core.invoke("load_cursor_data", {{"recordingId", id}}).json();
  EXPECT_EQ(data["metadata"]["editor_version"], "v2");
  EXPECT_EQ(data["metadata"]["capture_mode"], "monitor");
  EXPECT_EQ(data["metadata"]["video_width"], 1920);
  const OJson& snapshots = data["snapshots"];
  ASSERT_GE(snapshots.size(), 5u) << data.dump();
  std::optional<double> press;
  for (const auto& snap : snapshots) {
    if (snap["button_pressed"] == true && !press) {
      EXPECT_EQ(snap["x"], 1200);
      EXPECT_EQ(snap["y"], 600);
      press = snap["timestamp"].get<double>();
    }
  }
  ASSERT_TRUE(press) << snapshots.dump();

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
  // The click is zoomed on.
  EXPECT_LE(regions[0]["start_time"].get<double>(), *press) << regions.dump();
  EXPECT_GE(regions[0]["end_time"].get<double>(), *press) << regions.dump();
  // No key was pressed, and the keyboard section is only written for key events.
  const HttpReply keys = s.core.invoke("load_keyboard_data", {{"recordingId", id}});
  EXPECT_EQ(keys.status, 200);
}

}  // namespace
}  // namespace vantelor::test
