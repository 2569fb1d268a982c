#include "support/fake_tray_host.h"

#include <poll.h>

namespace vantelor::test {
namespace {

using dbus::Appender;
using dbus::Message;
using dbus::Reader;

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr int kCallLimitMs = 10000;

std::vector<ItemPixmap> read_pixmaps(Reader list) {
  std::vector<ItemPixmap> out;
  for (Reader items = list.recurse(); items.type() == DBUS_TYPE_STRUCT; items.next()) {
    Reader s = items.recurse();
    ItemPixmap p;
    p.width = s.i32();
    s.next();
    p.height = s.i32();
    s.next();
    p.argb = s.bytes();
    out.push_back(std::move(p));
  }
  return out;
}

// One (ia{sv}av) node's id and properties.
MenuEntry read_entry(Reader node) {
  MenuEntry e;
  e.id = node.i32();
  node.next();
  for (Reader dict = node.recurse(); dict.type() == DBUS_TYPE_DICT_ENTRY; dict.next()) {
    Reader entry = dict.recurse();
    const std::string key = entry.str();
    entry.next();
    Reader value = entry.recurse();
    if (key == "label") e.label = value.str();
    if (key == "type") e.separator = value.str() == "separator";
    if (key == "enabled") e.enabled = value.boolean();
  }
  return e;
}

}  // namespace

FakeTrayWatcher::FakeTrayWatcher(const std::string& address) {
  auto bus = dbus::Connection::open(address);
  if (!bus) {
    error_ = "cannot reach the test's bus: " + bus.error();
    return;
  }
  bus_.emplace(std::move(*bus));
  if (auto taken = bus_->request_name(kWatcher); !taken) {
    error_ = taken.error();
    return;
  }
  (void)bus_->add_match("type='signal',interface='com.canonical.dbusmenu',member='LayoutUpdated'");
  bus_->set_handler([this](DBusMessage* m) { return on_message(m); });
}

bool FakeTrayWatcher::on_message(DBusMessage* m) {
  if (dbus_message_is_signal(m, kMenuInterface, "LayoutUpdated")) {
    ++layout_changes_;
    return true;
  }
  if (!dbus_message_is_method_call(m, kWatcher, "RegisterStatusNotifierItem")) return false;
  item_ = Reader(m).str();
  Message reply = Message::reply_to(m);
  bus_->send(reply);
  bus_->flush();
  return true;
}

std::optional<std::string> FakeTrayWatcher::wait_for_item(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (bus_ && item_.empty() && std::chrono::steady_clock::now() < end) bus_->pump(100);
  if (item_.empty()) return std::nullopt;
  return item_;
}

bool FakeTrayWatcher::wait_for_layout_change(std::chrono::milliseconds limit) {
  const int before = layout_changes_;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (bus_ && layout_changes_ == before && std::chrono::steady_clock::now() < end) bus_->pump(100);
  return layout_changes_ != before;
}

Outcome<Message> FakeTrayWatcher::get_property(const std::string& interface, const std::string& path,
                                               const std::string& name) {
  if (!bus_) return fail(error_);
  Message call = Message::method_call(item_, path, "org.freedesktop.DBus.Properties", "Get");
  Appender(call).str(interface).str(name);
  return bus_->call(call, kCallLimitMs);
}

std::string FakeTrayWatcher::text_property(const std::string& name) {
  auto reply = get_property(kItemInterface, kItemPath, name);
  if (!reply) return "error: " + reply.error();
  return Reader(reply->get()).recurse().str();
}

std::vector<ItemPixmap> FakeTrayWatcher::icon_pixmap() {
  auto reply = get_property(kItemInterface, kItemPath, "IconPixmap");
  if (!reply) return {};
  return read_pixmaps(Reader(reply->get()).recurse());
}

ItemToolTip FakeTrayWatcher::tooltip() {
  ItemToolTip t;
  auto reply = get_property(kItemInterface, kItemPath, "ToolTip");
  if (!reply) return t;
  Reader s = Reader(reply->get()).recurse().recurse();
  t.icon_name = s.str();
  s.next();
  t.icon = read_pixmaps(s);
  s.next();
  t.title = s.str();
  s.next();
  t.text = s.str();
  return t;
}

std::vector<MenuEntry> FakeTrayWatcher::menu() {
  std::vector<MenuEntry> out;
  if (!bus_) return out;
  Message call = Message::method_call(item_, text_property("Menu"), kMenuInterface, "GetLayout");
  Appender(call).i32(0).i32(-1).open(DBUS_TYPE_ARRAY, "s", [](Appender&) {});
  auto reply = bus_->call(call, kCallLimitMs);
  if (!reply) return out;
  Reader r(reply->get());
  r.next();  // the revision
  Reader root = r.recurse();
  root.next();
  root.next();
  for (Reader children = root.recurse(); children.type() == DBUS_TYPE_VARIANT; children.next()) {
    out.push_back(read_entry(children.recurse().recurse()));
  }
  return out;
}

bool FakeTrayWatcher::activate() {
  if (!bus_) return false;
  Message call = Message::method_call(item_, kItemPath, kItemInterface, "Activate");
  Appender(call).i32(10).i32(10);
  return bus_->call(call, kCallLimitMs).ok();
}

bool FakeTrayWatcher::click(int id) {
  if (!bus_) return false;
  Message call = Message::method_call(item_, text_property("Menu"), kMenuInterface, "Event");
  Appender(call).i32(id).str("clicked").variant("i", [](Appender& v) { v.i32(0); }).u32(0);
  return bus_->call(call, kCallLimitMs).ok();
}

void FakeTrayWatcher::leave() {
  if (!bus_) return;
  (void)bus_->release_name(kWatcher);
  bus_->flush();
}

}  // namespace vantelor::test
