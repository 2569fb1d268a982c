// The tray item follows the desktop's watcher on a private session bus: it starts
// unshown where no watcher runs, registers with one that arrives later, hands the
// menu's clicks on, and reports the watcher's end.
#include "platform/shell/status_notifier.h"

#include "shell/tray.h"
#include "support/core_process.h"
#include "support/fake_tray_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

// Points the process's session bus at `address` for the test's life.
class SessionBusVariable {
 public:
  explicit SessionBusVariable(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_ = old;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SessionBusVariable() {
    if (old_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", old_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

 private:
  std::optional<std::string> old_;
};

// What the item reported, as its events arrive on its own thread.
struct Reports {
  std::mutex mutex;
  std::vector<std::optional<std::string>> hosts;
  std::vector<std::string> clicks;
  int activations = 0;

  StatusNotifierTray::Events events() {
    return {[this] {
              std::lock_guard lock(mutex);
              ++activations;
            },
            [this](const std::string& id) {
              std::lock_guard lock(mutex);
              clicks.push_back(id);
            },
            [this](std::optional<std::string> missing) {
              std::lock_guard lock(mutex);
              hosts.push_back(std::move(missing));
            }};
  }
  std::size_t host_reports() {
    std::lock_guard lock(mutex);
    return hosts.size();
  }
};

TEST(StatusNotifierTray, FollowsAWatcherThatComesAndGoes) {
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << bus.error();
  SessionBusVariable variable(bus.address());
  const std::string no_watcher = "no StatusNotifierWatcher on the session bus";

  Reports reports;
  TrayOptions options{tray_icon_png(), "Vantelor",
                      {{"open_app", "Open_Vantelor", false}, {"", "", true}, {"quit", "Quit Vantelor", false}}};
  StatusNotifierTray tray(options, reports.events());
  EXPECT_EQ(tray.missing(), std::optional(no_watcher));

  // A tray host starts after the application: the item registers with it.
  FakeTrayWatcher watcher(bus.address());
  ASSERT_EQ(watcher.error(), "");
  ASSERT_TRUE(watcher.wait_for_item(20s));
  EXPECT_TRUE(wait_until([&] { return !tray.missing(); }, 20s));
  // An underscore in a label is shown as one, not taken as a key mark.
  const auto menu = watcher.menu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].label, "Open__Vantelor");
  EXPECT_TRUE(menu[1].separator);
  EXPECT_TRUE(watcher.click(menu[2].id));
  EXPECT_TRUE(watcher.click(menu[1].id));  // a separator is no entry to act on
  EXPECT_TRUE(watcher.activate());

  watcher.leave();
  EXPECT_TRUE(wait_until([&] { return tray.missing() == std::optional(no_watcher); }, 20s));
  ASSERT_TRUE(wait_until([&] { return reports.host_reports() == 3; }, 20s));
  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.hosts, (std::vector<std::optional<std::string>>{no_watcher, std::nullopt, no_watcher}));
  EXPECT_EQ(reports.clicks, std::vector<std::string>{"quit"});
  EXPECT_EQ(reports.activations, 1);
}

}  // namespace
}  // namespace vantelor::test
