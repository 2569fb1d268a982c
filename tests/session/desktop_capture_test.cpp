#include "session/session_fixture.h"
#include "platform/shell/ewmh.h"
#include "platform/x11_display.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace vantelor::test {
namespace {

// A plain window of our own to capture, kept open for the test's life. It counts
// as there once the window manager lists it among its clients (the list the core
// reads) and it is viewable; a display that would not open leaves none.
class TestWindow {
 public:
  explicit TestWindow(const char* title) : display_(X11Display::open()) {
    Display* d = display_.get();
    if (!d) return;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 200, 150, 480, 320, 0, 0, 0x3366cc);
    XStoreName(d, window_, title);
    XMapRaised(d, window_);
    XSync(d, False);
    ready_ = wait_until(
        [&] {
          const auto clients = ewmh::client_list(d);
          XWindowAttributes attrs;
          return std::find(clients.begin(), clients.end(), window_) != clients.end() &&
                 XGetWindowAttributes(d, window_, &attrs) && attrs.map_state == IsViewable;
        },
        std::chrono::seconds(10));
  }

  bool ready() const { return ready_; }
  std::string state() const {
    Display* d = display_.get();
    if (!d) return "no display";
    std::string out = "window " + std::to_string(window_) + " clients:";
    for (auto c : ewmh::client_list(d)) out += " " + std::to_string(c);
    XWindowAttributes attrs{};
    XGetWindowAttributes(d, window_, &attrs);
    out += " map_state " + std::to_string(attrs.map_state);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, window_, &root, &parent, &children, &n);
    if (children) XFree(children);
    out += " parent " + std::to_string(parent) + " root " + std::to_string(root);
    return out;
  }

 private:
  X11Display display_;
  Window window_ = 0;
  bool ready_ = false;
};

// Three seconds of each kind of target on the X11 desktop, into complete folders.
TEST(DesktopCapture, MonitorWindowAndAreaFolders) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  TestWindow window("Session test window");
  ASSERT_TRUE(window.ready()) << "the window manager never listed the test window: " << window.state();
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
