// The pickers and the bar on a real desktop (Xvfb + openbox + Chromium app
// windows): overlays kept above and out of the taskbar, the pointer read from
// the server, dead window ids answered without an exit, and a bar closed from
// outside mid-capture stopping that capture.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "support/core_process.h"
#include "platform/shell/ewmh.h"
#include "platform/x11_display.h"

#include <X11/extensions/XTest.h>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

class PickerDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display";
    x_ = X11Display::open();
    ASSERT_TRUE(x_);
  }

  unsigned long native(CoreProcess& core, const std::string& label) {
    unsigned long id = 0;
    wait_until(
        [&] {
          for (auto& w : core.invoke("test:windows").json()) {
            if (w["label"] == label) id = w["native_window"].get<unsigned long>();
          }
          return id != 0;
        },
        40s);
    return id;
  }

  bool has(unsigned long id, const char* state) { return ewmh::has_state(x_.get(), id, state); }

  X11Display x_;
};

TEST_F(PickerDesktopTest, OverlaysPointerDeadIdsAndTheBarGuardingItsCapture) {
  CoreProcess core({.env = {{"VANTELOR_SHELL", "chromium"}, {"VANTELOR_PLATFORM", "x11"}},
                    .prepare = write_agreement,
                    .test_control = true});
  ASSERT_TRUE(core.started()) << core.log();
  ASSERT_EQ(core.invoke("open_area_selector", {{"systemAudioEnabled", false}}).status, 200) << core.log();
  const unsigned long picker = native(core, "area-selector-0");
  ASSERT_NE(picker, 0u) << core.log();
  EXPECT_TRUE(wait_until([&] { return has(picker, "_NET_WM_STATE_ABOVE"); }, 10s));
  EXPECT_TRUE(wait_until([&] { return has(picker, "_NET_WM_STATE_SKIP_TASKBAR"); }, 10s));
  EXPECT_TRUE(has(picker, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_TRUE(core.wait_for_log("[WINDOW_OVERLAY] Configured overlay window with HWND: HWND(0x", 10s));
  // It covers its monitor exactly: no frame, not moved by the window manager.
  const auto monitor = ewmh::primary_area(x_.get());
  EXPECT_TRUE(wait_until(
      [&] {
        Window root, child;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        XGetGeometry(x_.get(), picker, &root, &x, &y, &w, &h, &border, &depth);
        XTranslateCoordinates(x_.get(), picker, root, 0, 0, &x, &y, &child);
        return x == monitor.x && y == monitor.y && int(w) == monitor.width && int(h) == monitor.height;
      },
      10s));

  XTestFakeMotionEvent(x_.get(), -1, 123, 45, CurrentTime);
  XSync(x_.get(), False);
  EXPECT_EQ(core.invoke("get_mouse_info").body, "[123,45]");

  const Window gone = XCreateSimpleWindow(x_.get(), DefaultRootWindow(x_.get()), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(x_.get(), gone);
  XSync(x_.get(), False);
  for (const auto& [hwnd, valid] : std::vector<std::pair<std::int64_t, bool>>{
           {std::int64_t(gone), false}, {0, false}, {std::int64_t(picker), true}}) {
    auto reply = core.invoke("validate_window_hwnd", {{"hwnd", hwnd}});
    EXPECT_EQ(reply.body, valid ? "true" : "false") << hwnd;
  }
  ASSERT_TRUE(core.running());

  ASSERT_EQ(core.invoke("open_recording_control", {{"captureMode", "monitor"}, {"targetMonitor", 0}}).status, 200)
      << core.log();
  const unsigned long bar = native(core, "recording-control");
  ASSERT_NE(bar, 0u) << core.log();
  EXPECT_TRUE(wait_until([&] { return has(bar, "_NET_WM_STATE_ABOVE"); }, 10s));
  EXPECT_FALSE(has(bar, "_NET_WM_STATE_SKIP_TASKBAR"));
  // The bar's page starts the capture by itself; a second bar is refused meanwhile.
  ASSERT_TRUE(core.wait_for_log("Recording started: ", 40s)) << core.log();
  auto second = core.invoke("open_recording_control", {{"captureMode", "monitor"}});
  EXPECT_NE(second.status, 200);
  EXPECT_NE(second.body.find("A recording is already in progress"), std::string::npos);
  // Closed from outside: the capture stops and keeps its folder.
  core.invoke("test:close_request", {{"label", "recording-control"}});
  EXPECT_TRUE(core.wait_for_log("gone while a capture runs; stopping it", 20s)) << core.log();
  EXPECT_TRUE(core.wait_for_log("Recording stopped: ", 40s)) << core.log();
}

}  // namespace
}  // namespace vantelor::test
