// The Chromium shell under a real X display with a window manager (Xvfb +
// openbox under scripts/test): windows open at their size and place, keep-above
// reaches the window manager, and a close from the window manager reaches the core.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "support/core_process.h"
#include "support/fake_tray_host.h"
#include "platform/shell/ewmh.h"
#include "platform/x11_display.h"
#include "support/window_manager_close.h"

#include <fstream>
#include <sstream>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

class ChromiumShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
    x_ = X11Display::open();
    ASSERT_TRUE(x_);
  }

  static CoreProcess::Options chromium(std::function<void(const std::filesystem::path&)> prepare = {}) {
    return {.env = {{"VANTELOR_SHELL", "chromium"}}, .prepare = std::move(prepare), .test_control = true};
  }

  // The window's X id once its app window is attached.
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

  struct Geometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
  };
  Geometry geometry(unsigned long window) {
    Geometry g;
    Window root, child;
    int x, y;
    unsigned border, depth;
    XGetGeometry(x_.get(), window, &root, &x, &y, &g.width, &g.height, &border, &depth);
    XTranslateCoordinates(x_.get(), window, root, 0, 0, &g.x, &g.y, &child);
    return g;
  }

  X11Display x_;
};

TEST_F(ChromiumShellTest, TermsWindowOpensCentredAndItsCloseReachesTheCore) {
  CoreProcess core(chromium());
  ASSERT_TRUE(core.started()) << core.log();
  const unsigned long id = native(core, "terms");
  ASSERT_NE(id, 0u) << core.log();
  const auto area = ewmh::primary_area(x_.get());
  Geometry g;
  ASSERT_TRUE(wait_until(
      [&] {
        g = geometry(id);
        return g.width == 540 && g.height == 620;
      },
      10s))
      << g.width << "x" << g.height;
  // Centred on the primary monitor; the window manager's frame may shift it a little.
  EXPECT_NEAR(g.x, area.x + (area.width - 540) / 2, 25);
  EXPECT_NEAR(g.y, area.y + (area.height - 620) / 2, 25);

  close_as_window_manager(x_.get(), id);  // as the user's frame button does
  EXPECT_TRUE(core.wait_for_log("[WINDOW_EVENT] CloseRequested for window: terms", 20s)) << core.log();
  EXPECT_TRUE(core.wait_for_log("[RunEvent] Window-triggered exit prevented", 20s));
  EXPECT_TRUE(core.running());
}

// The core's children that have ended but were not reaped.
std::vector<std::string> zombie_children(pid_t core) {
  std::vector<std::string> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == core && state == 'Z') zombies.push_back(stat.substr(0, close + 1));
  }
  return zombies;
}

// The launch that hands a window to the running browser ends at once; the core
// reaps it then, not at the next window. SIGTERM then ends the core with its
// browser in well under the time a logout allows.
TEST_F(ChromiumShellTest, NoChildIsLeftAZombieAndATermEndsTheBrowserToo) {
  CoreProcess core(chromium());
  ASSERT_TRUE(core.started()) << core.log();
  ASSERT_NE(native(core, "terms"), 0u) << core.log();
  std::vector<std::string> zombies;
  EXPECT_TRUE(wait_until([&] { return (zombies = zombie_children(core.pid())).empty(); }, 20s))
      << ::testing::PrintToString(zombies);
  ASSERT_EQ(::kill(core.pid(), SIGTERM), 0);
  const std::optional<int> code = core.wait_exit(20s);
  ASSERT_TRUE(code.has_value()) << core.log();
  EXPECT_EQ(*code, 128 + SIGTERM);
}

TEST_F(ChromiumShellTest, MainWindowIsKeptAboveWithoutAFrame) {
  // A desktop with a tray, so a close hides main instead of quitting.
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << bus.error();
  FakeTrayWatcher watcher(bus.address());
  CoreProcess::Options options = chromium(write_agreement);
  options.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  CoreProcess core(options);
  ASSERT_TRUE(core.started()) << core.log();
  ASSERT_TRUE(watcher.wait_for_item(60s)) << core.log();
  const unsigned long id = native(core, "main");
  ASSERT_NE(id, 0u) << core.log();
  ASSERT_EQ(core.invoke("show_main_window").status, 200);
  EXPECT_TRUE(wait_until([&] { return ewmh::has_state(x_.get(), id, "_NET_WM_STATE_ABOVE"); }, 10s));
  EXPECT_TRUE(
      wait_until([&] { return !ewmh::has_state(x_.get(), id, "_NET_WM_STATE_HIDDEN"); }, 10s));
  const Geometry g = geometry(id);
  EXPECT_EQ(g.width, 320u);
  EXPECT_EQ(g.height, 220u);
  // The user's close of main is refused by the core: recorded hidden, shown again on request.
  core.invoke("test:close_request", {{"label", "main"}});
  EXPECT_TRUE(core.wait_for_log("Main window hidden (use tray to reopen or quit)", 10s));
}

TEST_F(ChromiumShellTest, CrashedBrowserIsStartedAgainWithItsWindows) {
  CoreProcess core(chromium());
  ASSERT_TRUE(core.started()) << core.log();
  ASSERT_NE(native(core, "terms"), 0u);
  int loads_before = 0;
  for (auto& w : core.invoke("test:windows").json()) loads_before = w["page_loads"].get<int>();
  // The browser of this run is the process holding this run's profile.
  const std::string profile = (core.home() / ".local/share/Vantelor/chromium-profile").string();
  // "[-]" keeps the pattern from matching the shell that runs pkill.
  const std::string kill = "pkill -KILL -f -- '[-]-user-data-dir=" + profile + "'";
  ASSERT_EQ(std::system(kill.c_str()), 0);
  EXPECT_TRUE(core.wait_for_log("Chromium ended unexpectedly; starting it again with 1 windows", 20s)) << core.log();
  // The reopened app window loads its page again and is found on the display (the
  // X server may hand out the same window id).
  EXPECT_TRUE(wait_until(
      [&] {
        for (auto& w : core.invoke("test:windows").json()) {
          if (w["label"] == "terms" && w["page_loads"].get<int>() > loads_before && w["native_window"] != 0) {
            return true;
          }
        }
        return false;
      },
      40s));
  EXPECT_TRUE(core.running());
}

}  // namespace
}  // namespace vantelor::test
