// The tray on a real desktop, with the Chromium shell under Xvfb + openbox: shown
// through the desktop's StatusNotifierWatcher (a stand-in host on a private
// session bus) and driven as a panel drives it; and, where no watcher answers,
// closing the main window quits instead of leaving an unreachable process behind.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "process/stray_processes.h"
#include "shell/tray.h"
#include "support/core_process.h"
#include "support/fake_tray_host.h"
// Last: the X headers define Status, which the core's headers use as a name.
#include "platform/x11_display.h"
#include "support/window_manager_close.h"

#include <png.h>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNoTray = "[TRAY] No tray on this desktop (";

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The icon as RGBA, decoded here on its own, to check the item's ARGB against.
std::string icon_rgba() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string& png = tray_icon_png();
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  png_image_free(&image);
  return pixels;
}

class TrayDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "these tests need an X display with a window manager (DISPLAY is unset)";
    x_ = X11Display::open();
    ASSERT_TRUE(x_) << "cannot open the X display " << display;
  }

  // The agreed user's Chromium shell, on the given session bus (none: no bus at all).
  static CoreProcess::Options chromium(std::optional<std::string> bus) {
    return {.env = {{"VANTELOR_SHELL", "chromium"}, {"DBUS_SESSION_BUS_ADDRESS", std::move(bus)}},
            .prepare = write_agreement,
            .test_control = true};
  }

  static std::string profile_argument(const CoreProcess& core) {
    return "--user-data-dir=" + (core.home() / ".local/share/Vantelor/chromium-profile").string();
  }

  static std::optional<Json> main_window(CoreProcess& core) {
    for (auto& w : core.invoke("test:windows").json()) {
      if (w["label"] == "main") return w;
    }
    return std::nullopt;
  }

  // The main window's X id once its app window is on the display.
  static unsigned long main_on_display(CoreProcess& core) {
    unsigned long id = 0;
    wait_until(
        [&] {
          if (auto w = main_window(core)) id = (*w)["native_window"].get<unsigned long>();
          return id != 0;
        },
        60s);
    return id;
  }

  // The core ended with 0 and took every browser process of its profile with it.
  static void expect_clean_quit(CoreProcess& core, const std::string& profile) {
    EXPECT_EQ(core.wait_exit(60s), std::optional<int>(0)) << core.log();
    EXPECT_TRUE(wait_until([&] { return processes_with_argument(profile).empty(); }, 20s))
        << processes_with_argument(profile).size() << " processes of the profile are left";
  }

  X11Display x_;
};

TEST_F(TrayDesktopTest, ItemShowsTheTrayAndItsMenuDrivesTheCore) {
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << bus.error();
  FakeTrayWatcher watcher(bus.address());
  ASSERT_EQ(watcher.error(), "");
  CoreProcess core(chromium(bus.address()));
  ASSERT_TRUE(core.started()) << core.log();
  const std::string profile = profile_argument(core);

  const auto item = watcher.wait_for_item(60s);
  ASSERT_TRUE(item) << core.log();
  EXPECT_EQ(item->rfind("org.kde.StatusNotifierItem-", 0), 0u) << *item;
  EXPECT_EQ(watcher.text_property("Title"), "Vantelor");
  EXPECT_EQ(watcher.text_property("Status"), "Active");
  EXPECT_EQ(watcher.text_property("Menu"), "/MenuBar");
  EXPECT_EQ(watcher.tooltip().title, "Vantelor");

  // The icon's pixels, as alpha, red, green, blue bytes of each pixel in turn.
  const auto icon = watcher.icon_pixmap();
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].width, 32);
  EXPECT_EQ(icon[0].height, 32);
  const std::string rgba = icon_rgba();
  ASSERT_EQ(icon[0].argb.size(), rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const char argb[4] = {rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]};
    if (icon[0].argb.compare(i, 4, argb, 4) != 0) ++differing;
  }
  EXPECT_EQ(differing, 0u);

  auto labels = [&] {
    std::vector<std::string> out;
    for (const auto& e : watcher.menu()) out.push_back(e.separator ? "-" : e.label);
    return out;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"Open Vantelor", "Library", "Settings", "-", "Quit Vantelor"}));
  for (const auto& e : watcher.menu()) EXPECT_TRUE(e.separator || e.enabled) << e.label;

  // A page announces another language: the host is told and reads the new labels.
  ASSERT_EQ(core.invoke_as("main", "plugin:event|emit", {{"event", "language-changed"}, {"payload", {{"language", "ja"}}}})
                .status,
            200);
  ASSERT_TRUE(watcher.wait_for_layout_change(20s)) << core.log();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Vantelorを開く", "ライブラリ", "設定", "-", "Vantelorを終了"}));

  // With a tray, closing main hides it; the icon's primary action brings it back.
  const unsigned long id = main_on_display(core);
  ASSERT_NE(id, 0u) << core.log();
  close_as_window_manager(x_.get(), id);
  ASSERT_TRUE(core.wait_for_log("Main window hidden (use tray to reopen or quit)", 30s)) << core.log();
  ASSERT_TRUE(watcher.activate());
  EXPECT_TRUE(core.wait_for_log("Tray: Activated by the desktop", 20s));
  EXPECT_TRUE(wait_until(
      [&] {
        auto w = main_window(core);
        return w && (*w)["visible"] == true && (*w)["native_window"] != 0;
      },
      60s))
      << core.log();
  EXPECT_EQ(count_of(core.log(), kNoTray), 0u);

  // Quit, the menu's last entry.
  const auto menu = watcher.menu();
  ASSERT_EQ(menu.size(), 5u);
  ASSERT_TRUE(watcher.click(menu[4].id));
  EXPECT_TRUE(core.wait_for_log("Tray: Quit clicked", 20s));
  expect_clean_quit(core, profile);
}

// Every way a desktop can leave the tray unshown: closing main then quits, once
// the reason was logged exactly once.
TEST_F(TrayDesktopTest, WithoutAWatcherClosingMainQuits) {
  struct Case {
    const char* name;
    bool bus;
    bool watcher_leaves;  // a watcher takes the item, then its host ends
    const char* reason;
  };
  const Case cases[] = {
      {"no session bus", false, false, "no session bus"},
      {"a bus without a watcher", true, false, "no StatusNotifierWatcher on the session bus"},
      {"a watcher that goes away", true, true, "no StatusNotifierWatcher on the session bus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PrivateSessionBus> bus;
    if (c.bus) {
      bus.emplace();
      ASSERT_FALSE(bus->address().empty()) << bus->error();
    }
    std::optional<FakeTrayWatcher> watcher;
    if (c.watcher_leaves) watcher.emplace(bus->address());
    CoreProcess core(chromium(bus ? std::optional(bus->address()) : std::nullopt));
    ASSERT_TRUE(core.started()) << core.log();
    const std::string profile = profile_argument(core);
    if (watcher) {
      ASSERT_TRUE(watcher->wait_for_item(60s)) << core.log();
      ASSERT_TRUE(core.wait_for_log("[TRAY] The desktop's tray shows the icon", 20s)) << core.log();
      watcher->leave();
    }
    const std::string line = std::string(kNoTray) + c.reason + "): closing the main window quits";
    ASSERT_TRUE(core.wait_for_log(line, 60s)) << core.log();
    const unsigned long id = main_on_display(core);
    ASSERT_NE(id, 0u) << core.log();
    close_as_window_manager(x_.get(), id);
    expect_clean_quit(core, profile);
    const std::string log = core.log();
    EXPECT_EQ(count_of(log, kNoTray), 1u) << log;
    EXPECT_EQ(log.find("Main window hidden"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace vantelor::test
