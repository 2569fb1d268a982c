#include "platform/shell/status_notifier.h"

#include "base/logger.h"
#include "platform/shell/dbus_connection.h"
#include "platform/shell/tray_pixmap.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace vantelor {
namespace {

using dbus::Appender;
using dbus::Message;
using dbus::Reader;
using Clock = std::chrono::steady_clock;

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kNoWatcher = "no StatusNotifierWatcher on the session bus";
constexpr auto kRegisterLimit = std::chrono::seconds(5);
// Bounds only a bus that never answers the first registration.
constexpr auto kFirstDecisionLimit = std::chrono::seconds(15);

constexpr const char* kIntrospection = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <property name="Category" type="s" access="read"/><property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/><property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/><property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/><property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/><property name="Menu" type="o" access="read"/>
  <signal name="NewIcon"/><signal name="NewToolTip"/><signal name="NewTitle"/><signal name="NewStatus"><arg type="s"/></signal>
 </interface>
</node>)xml";

// A property's name and the writer of its value as a variant.
struct Property {
  const char* name;
  std::function<void(Appender&)> write;
};

Property text_property(const char* name, std::string value) {
  return {name, [value](Appender& a) { a.variant("s", [&](Appender& v) { v.str(value); }); }};
}

void write_pixmaps(Appender& a, const std::optional<TrayPixmap>& icon) {
  a.open(DBUS_TYPE_ARRAY, "(iiay)", [&](Appender& list) {
    if (!icon) return;
    list.open(DBUS_TYPE_STRUCT, nullptr, [&](Appender& s) { s.i32(icon->width).i32(icon->height).bytes(icon->argb); });
  });
}

// a{sv} of the properties, all of them or those named.
void write_properties(Appender& a, const std::vector<Property>& properties, const std::vector<std::string>& only = {}) {
  a.open(DBUS_TYPE_ARRAY, "{sv}", [&](Appender& dict) {
    for (const auto& p : properties) {
      if (!only.empty() && std::find(only.begin(), only.end(), p.name) == only.end()) continue;
      dict.open(DBUS_TYPE_DICT_ENTRY, nullptr, [&](Appender& e) {
        e.str(p.name);
        p.write(e);
      });
    }
  });
}

std::vector<std::string> read_strings(Reader r) {
  std::vector<std::string> out;
  for (Reader list = r.recurse(); list.type() == DBUS_TYPE_STRING; list.next()) out.push_back(list.str());
  return out;
}

// A menu label: an underscore would otherwise mark the next letter as the key.
std::string menu_label(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '_') out += '_';
    out += c;
  }
  return out;
}

bool is_call(DBusMessage* m, const char* interface, const char* member) {
  return dbus_message_is_method_call(m, interface, member) != FALSE;
}

}  // namespace

// What runs on the serving thread: the connection and everything said over it.
class StatusNotifierTray::Service {
 public:
  Service(StatusNotifierTray& tray, dbus::Connection& bus, std::string name)
      : tray_(tray), bus_(bus), name_(std::move(name)), icon_(decode_tray_pixmap(tray.options_.icon_png)) {}

  // Asks the watcher to show the item; its answer arrives as a message.
  void begin_register() {
    Message call = Message::method_call(kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem");
    Appender(call).str(name_);
    pending_ = bus_.send(call);
    deadline_ = Clock::now() + kRegisterLimit;
  }

  // How long the wait for the bus may last, in milliseconds (-1: no limit).
  int wait_limit_ms() const {
    if (!pending_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  void check_deadline() {
    if (pending_ && Clock::now() >= deadline_) {
      pending_ = 0;
      tray_.decide(std::string("the StatusNotifierWatcher did not answer"));
    }
  }

  // The menu was replaced: hosts read its layout again.
  void layout_updated() {
    ++revision_;
    Message signal = Message::signal(kMenuPath, kMenuInterface, "LayoutUpdated");
    Appender(signal).u32(revision_).i32(0);
    bus_.send(signal);
  }

  bool handle(DBusMessage* m) {
    switch (dbus_message_get_type(m)) {
      case DBUS_MESSAGE_TYPE_METHOD_RETURN:
      case DBUS_MESSAGE_TYPE_ERROR:
        return on_reply(m);
      case DBUS_MESSAGE_TYPE_SIGNAL:
        return on_signal(m);
      case DBUS_MESSAGE_TYPE_METHOD_CALL:
        return on_call(m);
      default:
        return false;
    }
  }

 private:
  bool on_reply(DBusMessage* m) {
    if (!pending_ || dbus_message_get_reply_serial(m) != pending_) return false;
    pending_ = 0;
    if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
      tray_.decide(std::nullopt);
      return true;
    }
    const char* name = dbus_message_get_error_name(m);
    const std::string error = name ? name : "";
    if (error == DBUS_ERROR_SERVICE_UNKNOWN || error == DBUS_ERROR_NAME_HAS_NO_OWNER) {
      tray_.decide(std::string(kNoWatcher));
    } else {
      tray_.decide("the StatusNotifierWatcher refused the item (" + error + ")");
    }
    return true;
  }

  bool on_signal(DBusMessage* m) {
    if (dbus_message_is_signal(m, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      tray_.decide(std::string("the session bus closed"));
      return true;
    }
    if (!dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) return false;
    Reader r(m);
    if (r.str() != kWatcher) return false;
    r.next();
    r.next();
    if (r.str().empty()) {
      pending_ = 0;
      tray_.decide(std::string(kNoWatcher));
    } else {
      begin_register();  // a watcher (again): the item must be registered with it
    }
    return true;
  }

  bool on_call(DBusMessage* m) {
    const char* path = dbus_message_get_path(m);
    if (!path) return false;
    const std::string at(path);
    if (is_call(m, DBUS_INTERFACE_INTROSPECTABLE, "Introspect") && at == kItemPath) {
      return answer(m, [](Appender& a) { a.str(kIntrospection); });
    }
    if (at == kItemPath) return item_call(m);
    if (at == kMenuPath) return menu_call(m);
    return false;
  }

  // ---- the item ----

  std::vector<Property> item_properties() const {
    const std::string& tip = tray_.options_.tooltip;
    const auto* icon = &icon_;
    return {
        text_property("Category", "ApplicationStatus"),
        text_property("Id", "vantelor"),
        text_property("Title", tip),
        text_property("Status", "Active"),
        {"WindowId", [](Appender& a) { a.variant("i", [](Appender& v) { v.i32(0); }); }},
        text_property("IconName", ""),
        {"IconPixmap", [icon](Appender& a) { a.variant("a(iiay)", [&](Appender& v) { write_pixmaps(v, *icon); }); }},
        text_property("OverlayIconName", ""),
        text_property("AttentionIconName", ""),
        text_property("IconThemePath", ""),
        {"ToolTip",
         [icon, tip](Appender& a) {
           a.variant("(sa(iiay)ss)", [&](Appender& v) {
             v.open(DBUS_TYPE_STRUCT, nullptr, [&](Appender& s) {
               s.str("");
               write_pixmaps(s, *icon);
               s.str(tip).str("");
             });
           });
         }},
        {"ItemIsMenu", [](Appender& a) { a.variant("b", [](Appender& v) { v.boolean(false); }); }},
        {"Menu", [](Appender& a) { a.variant("o", [](Appender& v) { v.path(kMenuPath); }); }},
    };
  }

  bool item_call(DBusMessage* m) {
    if (dbus_message_has_interface(m, kProperties)) return properties_call(m, kItemInterface, item_properties());
    if (is_call(m, kItemInterface, "Activate")) {
      if (tray_.events_.activate) tray_.events_.activate();
      return answer(m, {});
    }
    for (const char* member : {"SecondaryActivate", "ContextMenu", "Scroll", "ProvideXdgActivationToken"}) {
      if (is_call(m, kItemInterface, member)) return answer(m, {});
    }
    return false;
  }

  // ---- the menu ----

  static std::vector<Property> menu_properties() {
    return {
        {"Version", [](Appender& a) { a.variant("u", [](Appender& v) { v.u32(3); }); }},
        text_property("TextDirection", "ltr"),
        text_property("Status", "normal"),
        {"IconThemePath",
         [](Appender& a) { a.variant("as", [](Appender& v) { v.open(DBUS_TYPE_ARRAY, "s", [](Appender&) {}); }); }},
    };
  }

  // Menu entry n (1-based) is item n - 1; 0 is the root.
  static std::vector<Property> entry_properties(const TrayMenuItem& item) {
    auto visible = Property{"visible", [](Appender& a) { a.variant("b", [](Appender& v) { v.boolean(true); }); }};
    if (item.separator) return {text_property("type", "separator"), visible};
    return {text_property("label", menu_label(item.label)),
            {"enabled", [](Appender& a) { a.variant("b", [](Appender& v) { v.boolean(true); }); }},
            visible};
  }

  static void write_entry(Appender& a, int id, const TrayMenuItem& item, const std::vector<std::string>& only) {
    a.open(DBUS_TYPE_STRUCT, nullptr, [&](Appender& s) {
      s.i32(id);
      write_properties(s, entry_properties(item), only);
      s.open(DBUS_TYPE_ARRAY, "v", [](Appender&) {});
    });
  }

  std::vector<TrayMenuItem> menu() const {
    std::lock_guard lock(tray_.mutex_);
    return tray_.menu_;
  }

  bool menu_call(DBusMessage* m) {
    if (dbus_message_has_interface(m, kProperties)) return properties_call(m, kMenuInterface, menu_properties());
    const auto items = menu();
    const auto entry = [&](int id) -> const TrayMenuItem* {
      return id >= 1 && id <= static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(id - 1)] : nullptr;
    };
    Reader r(m);
    if (is_call(m, kMenuInterface, "GetLayout")) {
      const int parent = r.i32();
      r.next();
      const int depth = r.i32();
      r.next();
      const auto only = read_strings(r);
      return answer(m, [&](Appender& a) {
        a.u32(revision_);
        if (const TrayMenuItem* item = entry(parent)) return write_entry(a, parent, *item, only);
        a.open(DBUS_TYPE_STRUCT, nullptr, [&](Appender& s) {
          s.i32(0);
          write_properties(s, {text_property("children-display", "submenu")}, only);
          s.open(DBUS_TYPE_ARRAY, "v", [&](Appender& children) {
            if (depth == 0) return;
            for (int id = 1; id <= static_cast<int>(items.size()); ++id) {
              children.variant("(ia{sv}av)", [&](Appender& v) { write_entry(v, id, items[static_cast<std::size_t>(id - 1)], only); });
            }
          });
        });
      });
    }
    if (is_call(m, kMenuInterface, "GetGroupProperties")) {
      std::vector<int> ids;
      for (Reader list = r.recurse(); list.type() == DBUS_TYPE_INT32; list.next()) ids.push_back(list.i32());
      r.next();
      const auto only = read_strings(r);
      if (ids.empty()) {
        for (int id = 1; id <= static_cast<int>(items.size()); ++id) ids.push_back(id);
      }
      return answer(m, [&](Appender& a) {
        a.open(DBUS_TYPE_ARRAY, "(ia{sv})", [&](Appender& list) {
          for (int id : ids) {
            const TrayMenuItem* item = entry(id);
            if (!item) continue;
            list.open(DBUS_TYPE_STRUCT, nullptr, [&](Appender& s) {
              s.i32(id);
              write_properties(s, entry_properties(*item), only);
            });
          }
        });
      });
    }
    if (is_call(m, kMenuInterface, "GetProperty")) {
      const TrayMenuItem* item = entry(r.i32());
      r.next();
      const std::string name = r.str();
      if (item) {
        for (const auto& p : entry_properties(*item)) {
          if (name == p.name) return answer(m, [&](Appender& a) { p.write(a); });
        }
      }
      return refuse(m, DBUS_ERROR_INVALID_ARGS, "no such menu property");
    }
    if (is_call(m, kMenuInterface, "Event")) {
      const int id = r.i32();
      r.next();
      if (r.str() == "clicked") click(entry(id));
      return answer(m, {});
    }
    if (is_call(m, kMenuInterface, "EventGroup")) {
      for (Reader list = r.recurse(); list.type() == DBUS_TYPE_STRUCT; list.next()) {
        Reader event = list.recurse();
        const int id = event.i32();
        event.next();
        if (event.str() == "clicked") click(entry(id));
      }
      return answer(m, [](Appender& a) { a.open(DBUS_TYPE_ARRAY, "i", [](Appender&) {}); });
    }
    if (is_call(m, kMenuInterface, "AboutToShow")) return answer(m, [](Appender& a) { a.boolean(false); });
    if (is_call(m, kMenuInterface, "AboutToShowGroup")) {
      return answer(m, [](Appender& a) {
        a.open(DBUS_TYPE_ARRAY, "i", [](Appender&) {});
        a.open(DBUS_TYPE_ARRAY, "i", [](Appender&) {});
      });
    }
    return false;
  }

  void click(const TrayMenuItem* item) {
    if (item && !item->separator && tray_.events_.menu_item) tray_.events_.menu_item(item->id);
  }

  // ---- shared ----

  bool properties_call(DBusMessage* m, const char* interface, const std::vector<Property>& properties) {
    Reader r(m);
    const std::string asked = r.str();
    if (!asked.empty() && asked != interface) return refuse(m, DBUS_ERROR_UNKNOWN_INTERFACE, asked);
    if (is_call(m, kProperties, "GetAll")) return answer(m, [&](Appender& a) { write_properties(a, properties); });
    if (is_call(m, kProperties, "Get")) {
      r.next();
      const std::string name = r.str();
      for (const auto& p : properties) {
        if (name == p.name) return answer(m, [&](Appender& a) { p.write(a); });
      }
      return refuse(m, DBUS_ERROR_UNKNOWN_PROPERTY, name);
    }
    return refuse(m, DBUS_ERROR_PROPERTY_READ_ONLY, "the tray's properties are read-only");
  }

  bool answer(DBusMessage* call, const std::function<void(Appender&)>& fill) {
    if (dbus_message_get_no_reply(call)) return true;
    Message reply = Message::reply_to(call);
    if (!reply) return true;
    Appender a(reply);
    if (fill) fill(a);
    bus_.send(reply);
    return true;
  }

  bool refuse(DBusMessage* call, const char* error, const std::string& text) {
    Message reply = Message::error_to(call, error, text);
    if (reply) bus_.send(reply);
    return true;
  }

  StatusNotifierTray& tray_;
  dbus::Connection& bus_;
  const std::string name_;
  const std::optional<TrayPixmap> icon_;
  std::uint32_t revision_ = 1;  // of the menu's layout
  std::uint32_t pending_ = 0;  // serial of the registration awaiting its answer
  Clock::time_point deadline_;
};

StatusNotifierTray::StatusNotifierTray(const TrayOptions& options, Events events)
    : events_(std::move(events)), menu_(options.menu), options_(options), wake_fd_(eventfd(0, EFD_CLOEXEC)) {
  thread_ = std::thread([this] { serve(); });
  std::unique_lock lock(mutex_);
  if (!decided_cv_.wait_for(lock, kFirstDecisionLimit, [this] { return decided_; })) {
    missing_ = "the session bus did not answer";
  }
}

StatusNotifierTray::~StatusNotifierTray() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
}

void StatusNotifierTray::set_menu(std::vector<TrayMenuItem> menu) {
  {
    std::lock_guard lock(mutex_);
    menu_ = std::move(menu);
    menu_changed_ = true;
  }
  wake();
}

std::optional<std::string> StatusNotifierTray::missing() const {
  std::lock_guard lock(mutex_);
  return missing_;
}

void StatusNotifierTray::wake() {
  const std::uint64_t one = 1;
  if (wake_fd_.valid()) (void)::write(wake_fd_.get(), &one, sizeof one);
}

void StatusNotifierTray::decide(std::optional<std::string> missing) {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = !decided_ || missing_ != missing;
    decided_ = true;
    missing_ = missing;
  }
  decided_cv_.notify_all();
  if (changed && events_.host_changed) events_.host_changed(std::move(missing));
}

void StatusNotifierTray::serve() {
  const auto address = dbus::session_bus_address();
  if (!address) return decide(std::string("no session bus"));
  auto bus = dbus::Connection::open(*address);
  if (!bus) return decide("no session bus (" + bus.error() + ")");
  const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
  if (auto taken = bus->request_name(name); !taken) return decide("the tray's bus name is taken (" + taken.error() + ")");
  (void)bus->add_match(std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                   "member='NameOwnerChanged',arg0='") +
                       kWatcher + "'");
  Service service(*this, *bus, name);
  bus->set_handler([&service](DBusMessage* m) { return service.handle(m); });
  service.begin_register();
  for (;;) {
    bus->dispatch_all();
    {
      std::unique_lock lock(mutex_);
      if (stopping_) break;
      if (std::exchange(menu_changed_, false)) {
        lock.unlock();
        service.layout_updated();
      }
    }
    bus->flush();
    pollfd fds[2] = {{bus->fd(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
    if (::poll(fds, 2, service.wait_limit_ms()) < 0 && errno != EINTR) break;
    service.check_deadline();
    if (fds[1].revents & POLLIN) {
      std::uint64_t count = 0;
      (void)::read(wake_fd_.get(), &count, sizeof count);
    }
    if (fds[0].revents && !bus->pump(0)) {
      decide(std::string("the session bus closed"));
      break;
    }
  }
  bus->set_handler({});
}

}  // namespace vantelor
