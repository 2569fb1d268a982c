// The recording-control window: its address, size table, placement on the
// captured or primary monitor, the rebuild of an old bar, and the error resize.
#include <gtest/gtest.h>

#include "monitors.h"
#include "pickers/recording_control_window.h"

namespace vantelor::test {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<MonitorInfo> kTwo{monitor(0, 0, 1920, 1080, 1, true, 11),
                                    monitor(1920, 0, 2560, 1440, 1.5, false, 22)};

RecordingControlArgs mode(std::string m) {
  RecordingControlArgs a;
  a.capture_mode = std::move(m);
  return a;
}

TEST(RecordingControlUrl, ParametersInOrderEachEncoded) {
  RecordingControlArgs a = mode("area&targetMonitor=3");
  a.target_monitor = -1;
  a.target_monitor_id = 22;
  a.target_window_hwnd = -5;
  a.target_window_title = "My Doc \xE2\x80\x93 50%";
  a.capture_area = Json{{"x", 10}, {"y", 20}, {"width", 300}, {"height", 200}};
  a.mic_device = "Mic (USB)";
  a.camera_device = "cam#1";
  a.system_audio_enabled = true;
  EXPECT_EQ(build_recording_control_url(a),
            "/?recording-control=true&captureMode=area%26targetMonitor%3D3&targetMonitor=-1&targetMonitorId=22"
            "&targetWindowHwnd=-5&targetWindowTitle=My%20Doc%20%E2%80%93%2050%25"
            "&captureArea=%7B%22x%22%3A10%2C%22y%22%3A20%2C%22width%22%3A300%2C%22height%22%3A200%7D"
            "&micDevice=Mic%20%28USB%29&cameraDevice=cam%231&systemAudioEnabled=true");
  EXPECT_EQ(build_recording_control_url(mode("monitor")), "/?recording-control=true&captureMode=monitor");
}

TEST(RecordingControlSize, CameraAndAudioRows) {
  struct Case {
    bool mic, system, camera;
    int height;
  };
  for (const Case& c : std::vector<Case>{{false, false, false, 48},
                                         {true, false, false, 108},
                                         {true, true, false, 160},
                                         {false, false, true, 200},
                                         {false, true, true, 240},
                                         {true, true, true, 292}}) {
    RecordingControlArgs a = mode("monitor");
    if (c.mic) a.mic_device = "";  // an empty name still counts as given
    a.system_audio_enabled = c.system;
    if (c.camera) a.camera_device = "cam";
    EXPECT_EQ(recording_control_size(a), (WindowSize{200, c.height})) << c.mic << c.system << c.camera;
  }
}

TEST(RecordingControlPosition, TargetMonitorOrPrimaryOrFallback) {
  const WindowSize bar{200, 48};
  const LogicalPoint primary{1920 - 200 - 40, 1080 - 48 - 60};
  const LogicalPoint second{4140 / 1.5, 1308 / 1.5};
  struct Case {
    const char* name;
    RecordingControlArgs args;
    std::vector<MonitorInfo> monitors;
    LogicalPoint expected;
  };
  auto with = [](RecordingControlArgs a, auto f) {
    f(a);
    return a;
  };
  const std::vector<Case> cases{
      {"monitor by id", with(mode("monitor"), [](auto& a) { a.target_monitor_id = 22; }), kTwo, second},
      {"id gone -> primary", with(mode("monitor"), [](auto& a) { a.target_monitor_id = 99; a.target_monitor = 1; }),
       kTwo, primary},
      {"monitor by index", with(mode("monitor"), [](auto& a) { a.target_monitor = 1; }), kTwo, second},
      {"negative index", with(mode("monitor"), [](auto& a) { a.target_monitor = -1; }), kTwo, primary},
      {"area centre on second",
       with(mode("area"),
            [](auto& a) { a.capture_area = Json{{"x", 2000}, {"y", 10}, {"width", 100}, {"height", 100}}; }),
       kTwo, second},
      {"area with a float", with(mode("area"), [](auto& a) {
         a.capture_area = Json{{"x", 2000.5}, {"y", 10}, {"width", 100}, {"height", 100}};
       }), kTwo, primary},
      {"area centre in a gap",
       with(mode("custom_area"),
            [](auto& a) { a.capture_area = Json{{"x", 0}, {"y", 5000}, {"width", 10}, {"height", 10}}; }),
       kTwo, primary},
      {"window on second -> primary",
       with(mode("windows_window"), [](auto& a) { a.target_window_hwnd = 4; a.target_monitor = 1; }), kTwo, primary},
      {"no monitors", mode("monitor"), {}, LogicalPoint{100, 100}},
      {"no primary", mode("monitor"), {monitor(0, 0, 800, 600, 1, false, 1)}, LogicalPoint{100, 100}},
  };
  for (const auto& c : cases) {
    const LogicalPoint p = compute_recording_control_position(c.args, bar, c.monitors);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.name;
  }
}

class BarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_ = inline_headless_shell();
  }
  RecordingControlHost host() {
    return RecordingControlHost{*shell_, [](const std::string& url, const std::string&) { return url; },
                                [] { return kTwo; }, [this] { return capturing_; }};
  }
  std::unique_ptr<ShellBackend> shell_;
  bool capturing_ = false;
};

TEST_F(BarWindowTest, BuiltShownFocusedExcludedAndInTheTaskbar) {
  WindowOptions picker;
  picker.label = "monitor-picker-0";
  ASSERT_TRUE(shell_->create_window(picker).window);
  auto h = host();
  RecordingControlArgs a = mode("monitor");
  a.target_monitor = 0;
  a.mic_device = "m";
  ASSERT_TRUE(open_recording_control(h, a).ok());
  const auto s = shell_->get_window(kRecordingControlLabel)->snapshot();
  EXPECT_EQ(s.title, "Recording");
  EXPECT_EQ(s.size, (WindowSize{200, 108}));
  EXPECT_EQ(s.position, (WindowPosition{1680, 912}));
  EXPECT_TRUE(s.visible && s.focused && s.always_on_top && s.capture_excluded);
  EXPECT_FALSE(s.skip_taskbar || s.decorations || s.resizable);
  EXPECT_EQ(s.url, "/?recording-control=true&captureMode=monitor&targetMonitor=0&micDevice=m");
  EXPECT_FALSE(shell_->get_window("monitor-picker-0"));  // the pickers were asked to close
}

TEST_F(BarWindowTest, RebuildReplacesAnIdleBarAndRefusesDuringACapture) {
  auto h = host();
  ASSERT_TRUE(open_recording_control(h, mode("monitor")).ok());
  auto first = shell_->get_window(kRecordingControlLabel);
  ASSERT_TRUE(open_recording_control(h, mode("area")).ok());
  EXPECT_FALSE(first->alive());
  EXPECT_NE(shell_->get_window(kRecordingControlLabel), first);
  capturing_ = true;
  EXPECT_EQ(open_recording_control(h, mode("monitor")).error(), "A recording is already in progress");
  EXPECT_TRUE(shell_->get_window(kRecordingControlLabel)->alive());
}

TEST_F(BarWindowTest, ErrorResizeKeepsTheBottomAndClampsToTheTop) {
  EXPECT_TRUE(resize_recording_control_for_error(*shell_, kTwo).ok());  // no bar: skipped
  WindowOptions o;
  o.label = kRecordingControlLabel;
  o.size = {200, 48};
  o.position = WindowPosition{1680, 972};
  auto bar = shell_->create_window(o).window;
  ASSERT_TRUE(resize_recording_control_for_error(*shell_, kTwo).ok());
  EXPECT_EQ(bar->snapshot().size, (WindowSize{200, 260}));
  EXPECT_EQ(bar->snapshot().position, (WindowPosition{1680, 972 - 212}));
  // Already 260 high: nothing moves.
  ASSERT_TRUE(resize_recording_control_for_error(*shell_, kTwo).ok());
  EXPECT_EQ(bar->snapshot().position, (WindowPosition{1680, 760}));
  // 100 px below the top: the growth would pass the top, so it stops there.
  (void)bar->set_size({200, 48});
  (void)bar->set_position({10, 100});
  ASSERT_TRUE(resize_recording_control_for_error(*shell_, kTwo).ok());
  EXPECT_EQ(bar->snapshot().position, (WindowPosition{10, 0}));
}

}  // namespace
}  // namespace vantelor::test
