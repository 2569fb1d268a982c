// The desktop portal's file chooser (org.freedesktop.portal.FileChooser): the
// desktop draws its own dialog and answers through a Request object's Response
// signal. The signal's path is known before the call (it is made of our bus name
// and a token of ours), so the match goes in first and no answer can slip past.
#include "base/logger.h"
#include "base/url_codec.h"
#include "platform/shell/dbus_connection.h"
#include "platform/shell/file_dialog.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <functional>

namespace vantelor {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// How long the portal may take to start (it may be started by the bus on demand)
// and to take a call; the user's time with the dialog is not bounded by it.
constexpr int kCallLimitMs = 25'000;
constexpr int kSliceMs = 200;

// Appends the entries of one a{sv} dictionary.
class VardictWriter {
 public:
  explicit VardictWriter(dbus::Appender& dict) : dict_(dict) {}

  void add_string(const char* key, const std::string& value) {
    entry(key, "s", [&](dbus::Appender& v) { v.str(value); });
  }
  void add_bool(const char* key, bool value) {
    entry(key, "b", [&](dbus::Appender& v) { v.boolean(value); });
  }
  // A path as the portal takes it: bytes ending in a NUL.
  void add_path_bytes(const char* key, const std::string& path) {
    entry(key, "ay", [&](dbus::Appender& v) { v.bytes(std::string(path.c_str(), path.size() + 1)); });
  }
  void add_filters(const char* key, const std::vector<DialogFilter>& filters) {
    entry(key, "a(sa(us))", [&](dbus::Appender& v) {
      v.open(DBUS_TYPE_ARRAY, "(sa(us))", [&](dbus::Appender& list) {
        for (const auto& f : filters) append_filter(list, f);
      });
    });
  }
  void add_filter(const char* key, const DialogFilter& filter) {
    entry(key, "(sa(us))", [&](dbus::Appender& v) { append_filter(v, filter); });
  }

 private:
  void entry(const char* key, const char* signature, const std::function<void(dbus::Appender&)>& value) {
    dict_.open(DBUS_TYPE_DICT_ENTRY, nullptr, [&](dbus::Appender& e) {
      e.str(key);
      e.variant(signature, value);
    });
  }
  static void append_filter(dbus::Appender& into, const DialogFilter& filter) {
    into.open(DBUS_TYPE_STRUCT, nullptr, [&](dbus::Appender& record) {
      record.str(filter.name);
      record.open(DBUS_TYPE_ARRAY, "(us)", [&](dbus::Appender& patterns) {
        for (const auto& p : filter_patterns(filter)) {
          patterns.open(DBUS_TYPE_STRUCT, nullptr, [&](dbus::Appender& pair) { pair.u32(0).str(p); });  // 0: a glob
        }
      });
    });
  }

  dbus::Appender& dict_;
};

// The request object's path the portal will use for our token.
std::string request_path(const std::string& unique_name, const std::string& token) {
  std::string sender = unique_name.substr(unique_name.rfind(':') == 0 ? 1 : 0);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string next_token() {
  static std::atomic<unsigned> counter{0};
  return "vantelor" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// "file:///home/a%20b.mp4" -> "/home/a b.mp4"; nothing for other schemes.
std::optional<std::string> local_path(const std::string& uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.rfind(scheme, 0) != 0) return std::nullopt;
  std::string_view rest = std::string_view(uri).substr(scheme.size());
  if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  return percent_decode(rest);
}

// The "uris" of a Response's results.
std::vector<std::string> chosen_paths(dbus::Reader results) {
  std::vector<std::string> paths;
  if (results.type() != DBUS_TYPE_ARRAY) return paths;
  for (dbus::Reader dict = results.recurse(); dict.type() == DBUS_TYPE_DICT_ENTRY; dict.next()) {
    dbus::Reader entry = dict.recurse();
    if (entry.str() != "uris" || !entry.next()) continue;
    dbus::Reader variant = entry.recurse();
    if (variant.type() != DBUS_TYPE_ARRAY) continue;
    for (dbus::Reader list = variant.recurse(); list.type() == DBUS_TYPE_STRING; list.next()) {
      const std::string uri = list.str();
      if (auto path = local_path(uri)) {
        paths.push_back(*path);
      } else {
        LOG_WARN("[SHELL] The portal chose a place that is not a local file: {}", printable(uri));
      }
    }
  }
  return paths;
}

// The portal may be started by the bus on demand: its calls let the bus start it.
dbus::Message portal_call(const std::string& path, const char* interface, const char* method) {
  return dbus::Message::method_call(kPortal, path, interface, method, dbus::AutoStart::Yes);
}

dbus::Message chooser_call(const DialogOptions& options, const DialogStart& start, const std::string& token) {
  dbus::Message call = portal_call(kPortalPath, kChooser, options.save ? "SaveFile" : "OpenFile");
  if (!call) return call;
  const std::string parent = options.parent_window ? "x11:" + fmt::format("{:x}", options.parent_window) : "";
  dbus::Appender args(call);
  args.str(parent).str(options.title);
  args.open(DBUS_TYPE_ARRAY, "{sv}", [&](dbus::Appender& entries) {
    VardictWriter dict(entries);
    dict.add_string("handle_token", token);
    dict.add_bool("modal", options.parent_window != 0);
    if (!options.save) {
      dict.add_bool("multiple", options.multiple);
      dict.add_bool("directory", options.directory);
    }
    if (!options.directory && !options.filters.empty()) {
      dict.add_filters("filters", options.filters);
      dict.add_filter("current_filter", options.filters.front());
    }
    if (options.save && !start.name.empty()) dict.add_string("current_name", start.name);
    if (!start.folder.empty()) dict.add_path_bytes("current_folder", start.folder.string());
  });
  return call;
}

bool portal_has_chooser(dbus::Connection& bus) {
  dbus::Message get = portal_call(kPortalPath, "org.freedesktop.DBus.Properties", "Get");
  if (!get) return false;
  dbus::Appender(get).str(kChooser).str("version");
  return bus.call(get, kCallLimitMs).ok();
}

void close_request(dbus::Connection& bus, const std::string& handle) {
  dbus::Message close = portal_call(handle, kRequest, "Close");
  if (close) (void)bus.call(close, kCallLimitMs);
}

}  // namespace

std::optional<DialogAnswer> portal_file_dialog(const std::string& bus_address, const DialogOptions& options,
                                               const DialogStart& start, const std::atomic<bool>& stop) {
  auto bus = dbus::Connection::open(bus_address);
  if (!bus) return std::nullopt;
  if (!portal_has_chooser(*bus)) return std::nullopt;
  LOG_INFO("[SHELL] File dialog through the desktop portal");

  const std::string token = next_token();
  std::string handle = request_path(bus->unique_name(), token);
  const auto match = [&](const std::string& path) {
    return bus->add_match("type='signal',interface='" + std::string(kRequest) + "',member='Response',path='" + path +
                          "'");
  };
  if (!match(handle)) return std::nullopt;
  // Kept from the moment the call goes out: the answer may come before the reply
  // that names the request.
  std::vector<dbus::Message> responses;
  bus->set_handler([&](DBusMessage* m) {
    if (!dbus_message_is_signal(m, kRequest, "Response")) return false;
    dbus_message_ref(m);
    responses.emplace_back(m);
    return true;
  });
  dbus::Message call = chooser_call(options, start, token);
  auto reply = bus->call(call, kCallLimitMs);
  if (!reply) {
    LOG_WARN("[SHELL] The desktop portal refused the file dialog: {}", reply.error());
    return std::nullopt;
  }
  if (dbus::Reader answer(reply->get()); answer.type() == DBUS_TYPE_OBJECT_PATH && answer.str() != handle) {
    // An older portal names the request its own way.
    handle = answer.str();
    if (!match(handle)) return std::nullopt;
  }

  for (;;) {
    bus->dispatch_all();
    for (const dbus::Message& message : responses) {
      const char* path = dbus_message_get_path(message.get());
      if (!path || handle != path) continue;
      dbus::Reader args(message.get());
      const std::uint32_t response = args.type() == DBUS_TYPE_UINT32 ? args.u32() : 2;
      args.next();
      if (response == 1) return DialogAnswer::cancelled();
      if (response != 0) {
        LOG_WARN("[SHELL] The desktop portal's file dialog ended without an answer ({})", response);
        return std::nullopt;
      }
      auto paths = chosen_paths(args);
      if (paths.empty()) return DialogAnswer::cancelled();
      return DialogAnswer::chosen(std::move(paths));
    }
    responses.clear();
    if (stop.load()) {
      close_request(*bus, handle);
      return DialogAnswer::cancelled();
    }
    if (!bus->pump(kSliceMs)) break;
  }
  LOG_WARN("[SHELL] The desktop portal left the bus while its file dialog was open");
  return std::nullopt;
}

}  // namespace vantelor
