// The pickers and the bar on a real desktop (Xvfb + openbox + Chromium app
// windows): overlays kept above and out of the taskbar, the pointer read from
// the server, dead window ids answered without an exit, a bar closed from
// outside mid-capture stopping that capture, and each monitor's still in the
// colours on screen.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "support/core_process.h"
#include "platform/shell/ewmh.h"
#include "platform/x11_display.h"

#include <X11/extensions/XTest.h>
#include <png.h>

#include <array>
#include <optional>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

class PickerDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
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

// An RGBA pixel of a PNG file; nothing when the file cannot be read.
std::optional<std::array<int, 4>> png_pixel(const std::string& file, unsigned x, unsigned y) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || x >= image.width || y >= image.height) {
    png_image_free(&image);
    return std::nullopt;
  }
  const png_byte* p = &pixels[(std::size_t(y) * image.width + x) * 4];
  return std::array<int, 4>{p[0], p[1], p[2], p[3]};
}

// A plain window the window manager leaves alone, filled with one colour.
Window coloured_window(Display* d, int x, int y, unsigned w, unsigned h, unsigned long rgb) {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = rgb;  // 24-bit TrueColor: the pixel is 0xRRGGBB
  const Window win = XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, win);
  XSync(d, False);
  return win;
}

TEST_F(PickerDesktopTest, EachMonitorsStillHasTheColoursOnScreen) {
  // Pure red on the first monitor, pure blue on the second: swapped channels
  // show as the other colour.
  const auto monitor = ewmh::primary_area(x_.get());
  const Window red = coloured_window(x_.get(), monitor.x + 100, monitor.y + 100, 400, 300, 0xff0000);
  const Window blue = coloured_window(x_.get(), monitor.x + monitor.width + 100, monitor.y + 100, 400, 300, 0x0000ff);
  CoreProcess core({.env = {{"VANTELOR_SHELL", "headless"}, {"VANTELOR_PLATFORM", "x11"}},
                    .prepare = write_agreement,
                    .test_control = true});
  ASSERT_TRUE(core.started()) << core.log();
  const Json displays = core.invoke("get_all_displays").json();
  ASSERT_EQ(displays.size(), 2u) << "the desktop has two monitors side by side: " << displays.dump();

  for (const char* open : {"open_area_selector", "open_window_picker"}) {
    ASSERT_EQ(core.invoke(open, {{"systemAudioEnabled", false}}).status, 200) << core.log();
    for (const auto& [index, rgb] : std::vector<std::pair<int, std::array<int, 4>>>{{0, {255, 0, 0, 255}},
                                                                                    {1, {0, 0, 255, 255}}}) {
      const Json path = core.invoke("get_picker_still", {{"display", index}}).json();
      ASSERT_TRUE(path.is_string()) << open << " wrote no still of display " << index << "\n" << core.log();
      // Inside the coloured window, and on the bare screen beside it.
      EXPECT_EQ(png_pixel(path.get<std::string>(), 300, 250), rgb) << open << " display " << index;
      EXPECT_NE(png_pixel(path.get<std::string>(), 50, 50), rgb) << open << " display " << index;
    }
  }
  XDestroyWindow(x_.get(), red);
  XDestroyWindow(x_.get(), blue);
  XSync(x_.get(), False);
}

}  // namespace
}  // namespace vantelor::test
