#pragma once
// The desktop's side of the tray for tests: a private session bus (a dbus-daemon
// the test starts and ends) and a stand-in tray host that owns the
// StatusNotifierWatcher name on it, takes the items that register and reads and
// drives them as a panel would. Everything it does runs on the test's thread.
#include "platform/shell/dbus_connection.h"
#include "process/child_process.h"
#include "support/private_session_bus.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vantelor::test {

struct ItemPixmap {
  int width = 0;
  int height = 0;
  std::string argb;
};

struct ItemToolTip {
  std::string icon_name;
  std::vector<ItemPixmap> icon;
  std::string title;
  std::string text;
};

// One entry of a dbusmenu layout, below the root.
struct MenuEntry {
  int id = 0;
  std::string label;  // empty for a separator
  bool separator = false;
  bool enabled = false;
};

class FakeTrayWatcher {
 public:
  explicit FakeTrayWatcher(const std::string& address);
  // Empty when the watcher could not take its name; else why.
  const std::string& error() const { return error_; }

  // Serves the bus until an item registers: the service name it registered.
  std::optional<std::string> wait_for_item(std::chrono::milliseconds limit);
  // Serves the bus until the item says its menu changed, at most `limit`.
  bool wait_for_layout_change(std::chrono::milliseconds limit);

  std::string text_property(const std::string& name);  // Title, Status, Id, Category, Menu
  std::vector<ItemPixmap> icon_pixmap();
  ItemToolTip tooltip();
  std::vector<MenuEntry> menu();  // the whole layout below the root

  // As the panel does on a click on the icon, and on a menu entry.
  bool activate();
  bool click(int id);
  // The tray host ends: the watcher's name leaves the bus.
  void leave();

 private:
  Outcome<dbus::Message> get_property(const std::string& interface, const std::string& path,
                                            const std::string& name);
  bool on_message(DBusMessage* m);

  std::optional<dbus::Connection> bus_;
  std::string error_;
  std::string item_;
  int layout_changes_ = 0;
};

}  // namespace vantelor::test
