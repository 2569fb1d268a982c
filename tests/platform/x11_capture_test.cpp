// Desktop tests: the X11 capture backend under Xvfb (two RandR monitors, openbox),
// recorded through the real recorder and FFmpeg and decoded back.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "config/app_paths.h"
#include "commands/commands.h"
#include "recorder/simple_recorder.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

// Xlib's macros (None, Status, Bool) last, after every header that could meet them.
#include "platform/x11_display.h"
#include "support/wait_until.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// A solid-colour window of our own. Override-redirect ones sit exactly where asked
// and above managed ones; managed ones are listed by the window manager.
class TestWindow {
 public:
  TestWindow(int x, int y, unsigned w, unsigned h, unsigned long rgb, bool override_redirect, const char* title)
      : display_(X11Display::open()) {
    Display* d = display_.get();
    XSetWindowAttributes a{};
    a.background_pixel = rgb;
    a.override_redirect = override_redirect;
    window_ = XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect, &a);
    XStoreName(d, window_, title);
    XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
    XClassHint hint{const_cast<char*>("vantelor-test"), const_cast<char*>("VantelorTest")};
    XSetClassHint(d, window_, &hint);
    XSizeHints size{};
    size.flags = PPosition | USPosition;
    size.x = x;
    size.y = y;
    XSetWMNormalHints(d, window_, &size);
    // A 16x16 opaque icon, so the listing's icon is ours and not the window manager's.
    std::vector<unsigned long> icon{16, 16};
    icon.resize(2 + 16 * 16, 0xff000000ul | rgb);
    XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), int(icon.size()));
    XSelectInput(d, window_, StructureNotifyMask);
    XMapRaised(d, window_);
    XFlush(d);
    // Viewable, and a managed one framed and listed by the window manager where
    // it stays: the enumeration and the captures read what the manager made of it.
    std::pair<int, int> placed{-1, -1};
    const bool settled = test::wait_until(
        [&] {
          XWindowAttributes attrs;
          XGetWindowAttributes(d, window_, &attrs);
          if (attrs.map_state != IsViewable) return false;
          if (override_redirect) return true;
          const auto now = root_position();
          const bool still = now == placed;
          placed = now;
          return still && has_property(window_, "_NET_FRAME_EXTENTS") && listed_by_manager();
        },
        30000ms);
    if (!settled) ADD_FAILURE() << "the window \"" << title << "\" was not shown and placed";
  }
  ~TestWindow() {
    XDestroyWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }
  void fill(unsigned long rgb) {
    XSetWindowBackground(display_.get(), window_, rgb);
    XClearWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }
  std::pair<int, int> root_position() {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_.get(), window_, DefaultRootWindow(display_.get()), 0, 0, &x, &y, &child);
    return {x, y};
  }
  std::int64_t id() const { return static_cast<std::int64_t>(window_); }

 private:
  bool has_property(Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display_.get(), w, XInternAtom(display_.get(), name, False), 0, 64, False,
                                       AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return got == Success && type != 0;
  }
  bool listed_by_manager() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Display* d = display_.get();
    const int got = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096,
                                       False, XA_WINDOW, &type, &format, &count, &after, &data);
    bool found = false;
    if (got == Success && data && format == 32) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      found = std::find(ids, ids + count, window_) != ids + count;
    }
    if (data) XFree(data);
    return found;
  }

  X11Display display_;
  Window window_ = 0;
};

// The RGB pixel at (x, y) of the frame shown at `seconds`.
std::array<int, 3> decoded_pixel(const fs::path& mp4, double seconds, int x, int y, int width) {
  const std::string cmd = "ffmpeg -v error -ss " + std::to_string(seconds) + " -i '" + mp4.string() +
                          "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  const std::size_t at = (std::size_t(y) * width + x) * 3;
  if (out.size() < at + 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(out[at]), static_cast<unsigned char>(out[at + 1]),
          static_cast<unsigned char>(out[at + 2])};
}

void expect_colour(std::array<int, 3> got, unsigned long rgb, const char* what) {
  const int want[3] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got[i], want[i], 24) << what << " channel " << i << " got " << got[0] << "," << got[1] << ","
                                     << got[2];
  }
}

struct Desktop {
  Platform platform = make_platform({PlatformKind::X11, ShellKind::Headless});
  fs::path dir = fs::temp_directory_path() / ("vantelor-x11-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::rand()));
  Desktop() { fs::create_directories(dir); }
  ~Desktop() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  const MonitorInfo* monitor(const std::string& name) {
    static std::vector<MonitorInfo> list;
    list = platform.system->enumerate_monitors();
    for (const auto& m : list)
      if (m.name == name) return &m;
    return nullptr;
  }
  // Records `seconds`, calling `midway` halfway through; the video's path.
  fs::path record(const CaptureTarget& target, std::chrono::milliseconds length, const std::function<void()>& midway,
                  std::uint32_t* width = nullptr) {
    RecorderSettings s;
    s.capture = platform.capture.get();
    s.encoder_args = std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18"};
    const fs::path out = dir / (std::to_string(std::rand()) + ".mp4");
    auto created = SimpleRecorder::create(out, 30, std::nullopt, std::nullopt, target, nullptr, std::nullopt, s);
    if (!created) {
      ADD_FAILURE() << created.error();
      return out;
    }
    auto& r = *created;
    if (width) *width = r->width();
    EXPECT_EQ(r->start(target).error(), "");
    std::this_thread::sleep_for(length / 2);
    if (midway) midway();
    std::this_thread::sleep_for(length / 2);
    r->stop();
    EXPECT_EQ(r->finalize().error(), "");
    return out;
  }
};

TEST(X11Capture, MonitorAndAreaRecordTheScreenAtKnownTimes) {
  if (!have_display()) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  Desktop desk;
  const MonitorInfo* dp2 = desk.monitor("DP-2");
  ASSERT_TRUE(dp2) << "the test desktop has DP-1 and DP-2";
  TestWindow patch(dp2->x + 1500, 700, 240, 180, 0xd02020, true, "Vantelor Patch");

  std::uint32_t width = 0;
  const fs::path monitor_video =
      desk.record(MonitorTarget{monitor_item(*dp2)}, 1600ms, [&] { patch.fill(0x20c040); }, &width);
  ASSERT_EQ(width, 1920u);
  expect_colour(decoded_pixel(monitor_video, 0.3, 1500 + 120, 700 + 90, 1920), 0xd02020, "before the change");
  expect_colour(decoded_pixel(monitor_video, 1.4, 1500 + 120, 700 + 90, 1920), 0x20c040, "after the change");

  const AreaTarget area{monitor_item(*dp2), dp2->x + 1520, 720, 200, 140};
  const fs::path area_video = desk.record(area, 1200ms, [&] { patch.fill(0x2040e0); }, &width);
  ASSERT_EQ(width, 200u);
  expect_colour(decoded_pixel(area_video, 0.2, 100, 70, 200), 0x20c040, "area before");
  expect_colour(decoded_pixel(area_video, 1.0, 100, 70, 200), 0x2040e0, "area after");
}

TEST(X11Capture, ACoveredWindowStillRecordsItsOwnPixels) {
  if (!have_display()) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  Desktop desk;
  TestWindow target(2400, 300, 160, 120, 0x1030d0, false, "Vantelor Covered Target");
  const auto [x, y] = target.root_position();
  TestWindow cover(x - 20, y - 20, 220, 170, 0xe0e020, true, "Vantelor Cover");
  std::uint32_t width = 0;
  const fs::path video = desk.record(WindowByHwndTarget{target.id()}, 1000ms, nullptr, &width);
  ASSERT_EQ(width, 160u);
  expect_colour(decoded_pixel(video, 0.5, 80, 60, 160), 0x1030d0, "covered window");
}

TEST(X11Capture, EnumerationCommandsListTheTestWindowsAndBothMonitors) {
  if (!have_display()) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  AppState state{"/tmp/vantelor-test-root"};
  EventHub events;
  Platform platform = make_platform({PlatformKind::X11, ShellKind::Headless});
  AppPaths paths{};
  Runtime runtime;
  App app{state, events, platform, paths, runtime, {}};
  CommandTable table = build_command_table();
  auto call = [&](const char* name) {
    CommandRequest req;
    req.name = name;
    return run_command(*table.find(name), req, app);
  };
  TestWindow listed(2200, 500, 150, 110, 0x808080, false, "Vantelor Listed Window");
  TestWindow hidden_title(2500, 500, 150, 110, 0x808080, false, "Hidden helper");
  TestWindow tooltip(2700, 500, 50, 20, 0x808080, true, "Vantelor Tooltip");

  for (const char* name : {"get_capture_windows", "get_windows_windows"}) {
    CommandAnswer a = call(name);
    ASSERT_EQ(a.kind, CommandAnswer::Kind::Ok);
    const Json* found = nullptr;
    for (const Json& w : a.value) {
      EXPECT_NE(w["title"], "Hidden helper");
      EXPECT_NE(w["title"], "Vantelor Tooltip");
      if (w["title"] == "Vantelor Listed Window") found = &w;
    }
    ASSERT_TRUE(found) << a.value.dump();
    EXPECT_EQ((*found)["class_name"], "VantelorTest");
    EXPECT_EQ((*found)["hwnd"], listed.id());
    EXPECT_EQ((*found)["width"], 150);
    EXPECT_EQ((*found)["height"], 110);
    ASSERT_TRUE(found->contains("icon"));
    EXPECT_EQ((*found)["icon"].get<std::string>().rfind("iVBORw0KGgo", 0), 0u) << "a base64 PNG";
    std::vector<std::string> keys;
    for (auto it = found->begin(); it != found->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "class_name", "hwnd", "x", "y", "width", "height", "icon"}));
  }

  CommandAnswer m = call("get_capture_monitors");
  ASSERT_EQ(m.kind, CommandAnswer::Kind::Ok);
  ASSERT_EQ(m.value.size(), 2u) << m.value.dump();
  EXPECT_EQ(m.value[0]["name"], "DP-1");
  EXPECT_EQ(m.value[1]["name"], "DP-2");
  EXPECT_EQ(m.value[1]["x"], 1920);
  EXPECT_EQ(m.value[1]["index"], 1);
  EXPECT_EQ(m.value[0]["scale_factor"], 1.0);
  EXPECT_NE(m.value[0]["display_id"], m.value[1]["display_id"]);
}

}  // namespace
}  // namespace vantelor
