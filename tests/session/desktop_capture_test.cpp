#include "session/session_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace vantelor::test {
namespace {

// A plain window of our own to capture, kept open for the test's life.
class TestWindow {
 public:
  explicit TestWindow(const char* title) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 200, 150, 480, 320, 0, 0, 0x3366cc);
    XStoreName(display_, window_, title);
    XMapRaised(display_, window_);
    XSync(display_, False);
    // The window manager maps it in its own time.
    for (int i = 0; i < 100; ++i) {
      XWindowAttributes attrs;
      if (XGetWindowAttributes(display_, window_, &attrs) && attrs.map_state == IsViewable) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~TestWindow() {
    if (display_) XCloseDisplay(display_);
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

// Three seconds of each kind of target on the X11 desktop, into complete folders.
TEST(DesktopCapture, MonitorWindowAndAreaFolders) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  TestWindow window("Session test window");
  SessionCore s(CoreProcess::Env{{"VANTELOR_PLATFORM", "x11"}});
  ASSERT_TRUE(s.core.started());

  std::optional<std::int64_t> hwnd;
  for (int i = 0; i < 150 && !hwnd; ++i) {
    for (const auto& w : s.core.invoke("get_capture_windows").json()) {
      if (w.value("title", "") == "Session test window") hwnd = w["hwnd"].get<std::int64_t>();
    }
    if (!hwnd) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(hwnd) << "the test window is not listed: " << s.core.invoke("get_capture_windows").body;

  OJson by_window = monitor_options("windows_window");
  by_window["windows_hwnd"] = *hwnd;
  OJson area = monitor_options("area");
  area["capture_area"] = {{"x", 1920 + 100}, {"y", 100}, {"width", 641}, {"height", 361}};
  const std::pair<OJson, std::pair<std::string, std::string>> cases[] = {
      {monitor_options(), {",_Monitor", "1920x1080"}},
      {by_window, {",_Session_test_window", "480x320"}},
      {area, {",_Area", "640x360"}},
  };
  for (const auto& [options, expected] : cases) {
    const auto [id, start_ms] = s.start(options);
    ASSERT_FALSE(id.empty()) << s.core.log();
    EXPECT_NE(id.find(expected.first), std::string::npos) << id;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const HttpReply stopped = s.stop(id);
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    const fs::path folder = s.root() / id;
    const std::string info = probe(folder / "recording.mp4", "stream=codec_name,width,height:format=duration");
    EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
    const auto x = expected.second.find('x');
    EXPECT_NE(info.find("width=" + expected.second.substr(0, x)), std::string::npos) << info;
    EXPECT_NE(info.find("height=" + expected.second.substr(x + 1)), std::string::npos) << info;
    const OJson sync = OJson::parse(read_text(folder / "track_sync.json"));
    EXPECT_EQ(sync["reference_timestamp_ms"], start_ms);
    EXPECT_GE(sync["screen_duration_ms"].get<std::uint64_t>(), 2500u);
    EXPECT_TRUE(fs::exists(folder / "metadata.msgpack"));
    EXPECT_NE(probe(folder / "thumbnail.jpg", "stream=width").find("width=1280"), std::string::npos);
  }
}

}  // namespace
}  // namespace vantelor::test
