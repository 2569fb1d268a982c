// Desktop tests: when the X11 backend grabs. A box that does not change is not
// grabbed again, a change inside it is, a change elsewhere is not, and grabs come
// no more often than the handler asks.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/wait_until.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "platform/x11_display.h"
// Xlib's `Status` macro would take the place of the handler's Status below.
#undef Status

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An override-redirect solid window: it sits exactly where asked.
class Patch {
 public:
  Patch(int x, int y, unsigned w, unsigned h, unsigned long rgb) : display_(X11Display::open()) {
    Display* d = display_.get();
    XSetWindowAttributes a{};
    a.background_pixel = rgb;
    a.override_redirect = True;
    window_ = XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect, &a);
    // Mapped and painted by the server once the round trip returns: no window
    // manager places an override-redirect window.
    XMapRaised(d, window_);
    XSync(d, False);
  }
  ~Patch() {
    XDestroyWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }
  void fill(unsigned long rgb) {
    XSetWindowBackground(display_.get(), window_, rgb);
    XClearWindow(display_.get(), window_);
    XSync(display_.get(), False);
  }

 private:
  X11Display display_;
  Window window_ = 0;
};

// Counts frames and keeps the B, G, R bytes of one pixel of the latest.
class Watcher final : public CaptureHandler {
 public:
  Watcher(PixelBox probe, std::chrono::milliseconds interval) : probe_(probe), interval_(interval) {}
  Status on_frame_arrived(CaptureFrame& frame, bool&) override {
    PixelRead r = frame.read(probe_);
    if (!r) return fail(r.error());
    std::lock_guard lock(mutex_);
    ++frames_;
    pixel_ = {r->data[0], r->data[1], r->data[2]};
    return done();
  }
  bool stop_requested() override { return stop_.load(); }
  Clock::time_point next_grab(Clock::time_point last) override { return last + interval_; }

  int frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  std::array<int, 3> pixel() {
    std::lock_guard lock(mutex_);
    return pixel_;
  }
  // Waits until more than `seen` frames have arrived; false after the time is up.
  bool frame_after(int seen, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      if (frames() > seen) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::atomic<bool> stop_{false};

 private:
  PixelBox probe_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  int frames_ = 0;
  std::array<int, 3> pixel_{-1, -1, -1};
};

struct MonitorRun {
  Platform platform = make_platform({PlatformKind::X11, ShellKind::Headless});
  MonitorInfo dp2{};
  std::future<Status> done;
  bool ok = false;
  MonitorRun() {
    for (const auto& m : platform.system->enumerate_monitors())
      if (m.name == "DP-2") {
        dp2 = m;
        ok = true;
      }
  }
  void start(Watcher& w) {
    done = std::async(std::launch::async, [this, &w] {
      return platform.capture->run_capture(MonitorItem{dp2.display_id, dp2.x, dp2.y, dp2.width, dp2.height}, w);
    });
  }
  Status finish(Watcher& w) {
    w.stop_ = true;
    return done.get();
  }
};

TEST(X11Grabs, AnUnchangedMonitorIsNotGrabbedAgainAndAChangeInsideItIs) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  MonitorRun run;
  ASSERT_TRUE(run.ok) << "the test desktop has DP-1 and DP-2";
  EXPECT_EQ(run.platform.capture->pixel_order(), PixelOrder::Bgrx);
  Patch inside(run.dp2.x + 300, 300, 80, 60, 0xd02010);
  Patch outside(200, 300, 80, 60, 0x808080);  // on DP-1
  Watcher w(PixelBox{340, 330, 341, 331}, 10ms);
  run.start(w);
  ASSERT_TRUE(w.frame_after(0, 30000ms)) << "the first frame comes at once";
  std::this_thread::sleep_for(300ms);
  const int still = w.frames();
  EXPECT_LE(still, 2) << "a still screen polled at 100 Hz for 300 ms";
  EXPECT_EQ(w.pixel(), (std::array<int, 3>{0x10, 0x20, 0xd0})) << "the server's B, G, R order, unconverted";

  outside.fill(0x20e040);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(w.frames(), still) << "a change on the other monitor is not a change of this one";

  inside.fill(0x1040e0);
  ASSERT_TRUE(w.frame_after(still, 30000ms)) << "a change inside the monitor is grabbed";
  const std::array<int, 3> changed{0xe0, 0x40, 0x10};
  EXPECT_TRUE(test::wait_until([&] { return w.pixel() == changed; }, 30000ms))
      << "the grabbed pixel is " << w.pixel()[0] << ", " << w.pixel()[1] << ", " << w.pixel()[2];
  EXPECT_EQ(run.finish(w).error(), "");
}

TEST(X11Grabs, AChangingScreenIsGrabbedNoMoreOftenThanAsked) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  MonitorRun run;
  ASSERT_TRUE(run.ok);
  Patch blink(run.dp2.x + 500, 500, 40, 40, 0x000000);
  std::atomic<bool> blinking{true};
  std::thread painter([&] {
    for (unsigned long c = 0; blinking; c ^= 0xffffff) {
      blink.fill(c);
      std::this_thread::sleep_for(3ms);
    }
  });
  Watcher w(PixelBox{520, 520, 521, 521}, 50ms);
  const auto began = Clock::now();
  run.start(w);
  std::this_thread::sleep_for(600ms);  // a while of changes for the limit to hold over
  const bool grabbed = w.frame_after(3, 30'000ms);
  // Counted against the time that really passed: a loaded machine grabs later, never more often.
  const int frames = w.frames();
  const auto ran = Clock::now() - began;
  EXPECT_EQ(run.finish(w).error(), "");
  blinking = false;
  painter.join();
  EXPECT_TRUE(grabbed) << "the changes are grabbed";
  EXPECT_LE(frames, ran / 50ms + 2) << "at most one grab per 50 ms asked for";
}

}  // namespace
}  // namespace vantelor
