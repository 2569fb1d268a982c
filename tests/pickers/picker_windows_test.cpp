// The picker windows on the headless shell: one per monitor with its label,
// address and logical geometry; reuse with the update event; the close commands'
// order and guards; a failed open that brings main back.
#include <gtest/gtest.h>

#include "monitors.h"
#include "pickers/picker_windows.h"
#include "support/log_capture.h"

#include <future>
#include <thread>

namespace vantelor::test {
namespace {

using Json = nlohmann::ordered_json;

class PickerWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_ = inline_headless_shell();
    WindowOptions main;
    main.label = "main";
    shell_->create_window(main);
  }

  PickerHost host() {
    return PickerHost{*shell_, [](const std::string& page, const std::string& label) {
                        return "http://core|" + page + "|" + label;
                      },
                      [this] { return monitors_; },
                      [this](const std::string& e, const Json& p) { events_.push_back({e, p}); }, {}};
  }

  WindowSnapshot snap(const std::string& label) { return shell_->get_window(label)->snapshot(); }

  std::unique_ptr<ShellBackend> shell_;
  std::vector<MonitorInfo> monitors_{monitor(0, 0, 1920, 1080, 1, true, 7),
                                     monitor(2560, 0, 3840, 2160, 1.5, false, 9)};
  std::vector<std::pair<std::string, Json>> events_;
};

TEST_F(PickerWindowsTest, OneHiddenBuiltOverlayPerMonitorThenShown) {
  auto h = host();
  PickerParams params{"Mic (USB Audio)", std::nullopt, false};
  ASSERT_TRUE(open_pickers(h, PickerKind::Area, params).ok());
  EXPECT_FALSE(snap("main").visible);
  const auto second = snap("area-selector-1");
  EXPECT_EQ(second.url,
            "http://core|index.html?areaSelector=true&display=1&micDevice=Mic%20%28USB%20Audio%29|area-selector-1");
  EXPECT_EQ(second.title, "Select Area");
  // 2560 / 1.5 = 1706.67, shown at the nearest whole logical pixel.
  EXPECT_EQ(second.position, (WindowPosition{1707, 0}));
  EXPECT_EQ(second.size, (WindowSize{2560, 1440}));
  for (const auto& label : {"area-selector-0", "area-selector-1"}) {
    const auto s = snap(label);
    EXPECT_TRUE(s.visible && s.overlay && s.always_on_top && s.skip_taskbar) << label;
    EXPECT_FALSE(s.decorations || s.resizable) << label;
    EXPECT_TRUE(s.transparent) << label;
  }
  EXPECT_TRUE(snap("area-selector-1").focused);  // each in turn takes the focus
  EXPECT_TRUE(events_.empty());
}

TEST_F(PickerWindowsTest, AddressesEncodeEveryValueAndOmitAbsentOnes) {
  struct Case {
    PickerKind kind;
    PickerParams params;
    std::string address;
  };
  const std::vector<Case> cases{
      {PickerKind::Window, {"Mic (USB Audio)", std::nullopt, false}, "/window-picker?display=0&micDevice=Mic%20%28USB%20Audio%29"},
      {PickerKind::Monitor, {std::nullopt, "id/with&=#%", true},
       "/monitor-picker?display=0&cameraDevice=id%2Fwith%26%3D%23%25&systemAudioEnabled=true"},
      {PickerKind::Area, {"", std::nullopt, false}, "index.html?areaSelector=true&display=0&micDevice="},
      {PickerKind::Window, {"Mikrofon ä ~._-", std::nullopt, false},
       "/window-picker?display=0&micDevice=Mikrofon%20%C3%A4%20~._-"},
  };
  for (const auto& c : cases) EXPECT_EQ(picker_page_address(c.kind, 0, c.params), c.address);
}

TEST_F(PickerWindowsTest, SecondOpenOfTheSameKindReusesAndBroadcastsTheNewParameters) {
  auto h = host();
  ASSERT_TRUE(open_pickers(h, PickerKind::Window, {"A", std::nullopt, false}).ok());
  (void)shell_->get_window("window-picker-0")->set_position({5, 5});
  (void)shell_->get_window("window-picker-0")->hide();
  const auto before = shell_->windows().size();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(open_pickers(h, PickerKind::Window, {std::nullopt, "cam", true}).ok());
  // No new window and none of the build waits, which come to 250 ms however fast the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(shell_->windows().size(), before);
  EXPECT_EQ(snap("window-picker-0").position, (WindowPosition{0, 0}));
  EXPECT_TRUE(snap("window-picker-0").visible);
  ASSERT_EQ(events_.size(), 2u);  // one per monitor, to every page
  EXPECT_EQ(events_[0].first, "picker-params-update");
  EXPECT_EQ(events_[0].second.dump(), R"({"micDevice":null,"cameraDevice":"cam","systemAudioEnabled":true})");
}

TEST_F(PickerWindowsTest, OpeningAnotherKindDestroysTheOthersFirst) {
  auto h = host();
  ASSERT_TRUE(open_pickers(h, PickerKind::Area, {}).ok());
  ASSERT_TRUE(open_pickers(h, PickerKind::Monitor, {}).ok());
  ASSERT_TRUE(open_pickers(h, PickerKind::Window, {}).ok());
  for (auto& w : shell_->windows()) {
    EXPECT_TRUE(w->label() == "main" || w->label().rfind("window-picker-", 0) == 0) << w->label();
  }
  EXPECT_EQ(shell_->windows().size(), 3u);
}

TEST_F(PickerWindowsTest, NoMonitorsKeepsMainOnScreen) {
  monitors_.clear();
  auto h = host();
  EXPECT_EQ(open_pickers(h, PickerKind::Monitor, {}).error(), "No monitors found");
  EXPECT_TRUE(snap("main").visible);
}

TEST_F(PickerWindowsTest, AFailedTaskShowsMainAgain) {
  auto h = host();
  h.address = [](const std::string&, const std::string& label) -> std::string {
    if (label == "area-selector-0") throw std::runtime_error("page address unavailable");
    return "x";
  };
  EXPECT_EQ(open_pickers(h, PickerKind::Area, {}).error(), "Task join error: page address unavailable");
  EXPECT_TRUE(snap("main").visible);  // main comes back on a failure
}

TEST_F(PickerWindowsTest, CloseCommandsOrderMainAndDestroys) {
  auto h = host();
  LogCapture log;
  ASSERT_TRUE(open_pickers(h, PickerKind::Area, {}).ok());
  WindowOptions bare;
  bare.label = "area-selector-";  // the prefix alone belongs to the kind too
  ASSERT_TRUE(shell_->create_window(bare).window);
  close_area_selectors(*shell_);
  EXPECT_EQ(shell_->windows().size(), 1u);
  EXPECT_TRUE(snap("main").visible && snap("main").focused);
  EXPECT_TRUE(log.contains("[AREA_SELECTOR] Found 3 area selector windows to close"));
  // The area selector shows main last; the window picker shows it first.
  EXPECT_LT(log.index_of("Destroying window: area-selector-0"), log.index_of("[AREA_SELECTOR] Showing main window"));
  ASSERT_TRUE(open_pickers(h, PickerKind::Window, {}).ok());
  close_window_pickers(*shell_);
  EXPECT_LT(log.index_of("[SAFE_CLOSE] Showing main window"), log.index_of("Destroying window: window-picker-0"));
  close_monitor_pickers(*shell_);
  EXPECT_TRUE(log.contains("[SAFE_CLOSE] Found 0 monitor picker windows"));
}

TEST_F(PickerWindowsTest, DuplicateCloseWhileOneRunsIsIgnored) {
  // A window whose destroy blocks holds the first close inside its loop.
  auto h = host();
  ASSERT_TRUE(open_pickers(h, PickerKind::Area, {}).ok());
  LogCapture log;
  std::promise<void> entered;
  std::promise<void> release;
  auto released = release.get_future().share();
  ShellHost hooks;
  hooks.post = [](std::function<void()> job) { job(); };
  hooks.on_last_window_gone = [] {};
  bool first = true;
  hooks.on_window_event = [&](const ShellWindowPtr&, WindowEvent& e) {
    if (e.kind == WindowEventKind::Destroyed && first) {
      first = false;
      entered.set_value();
      released.wait();
    }
  };
  shell_->set_host(hooks);
  std::thread closer([&] { close_area_selectors(*shell_); });
  entered.get_future().wait();
  close_area_selectors(*shell_);
  EXPECT_TRUE(log.contains("close_area_selector already in progress, ignoring duplicate call"));
  release.set_value();
  closer.join();
  EXPECT_EQ(shell_->windows().size(), 1u);
}

}  // namespace
}  // namespace vantelor::test
