// The desktop portal's file chooser (org.freedesktop.portal.FileChooser): the
// desktop draws its own dialog and answers through a Request object's Response
// signal. The signal's path is known before the call (it is made of our bus name
// and a token of ours), so the match goes in first and no answer can slip past.
#include "base/logger.h"
#include "base/url_codec.h"
#include "platform/dbus_connection.h"
#include "platform/shell/file_dialog.h"

#include <fmt/format.h>
#include <dbus/dbus.h>
#include <unistd.h>

#include <atomic>

namespace vantelor {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// How long the portal may take to start (it may be started by the bus on demand)
// and to take a call; the user's time with the dialog is not bounded by it.
constexpr std::chrono::seconds kCallLimit{25};
constexpr std::chrono::milliseconds kSlice{200};

// Appends one a{sv} dictionary: open on construction, closed by close().
class VardictWriter {
 public:
  explicit VardictWriter(DBusMessageIter* parent) : parent_(parent) {
    dbus_message_iter_open_container(parent_, DBUS_TYPE_ARRAY, "{sv}", &dict_);
  }
  void close() { dbus_message_iter_close_container(parent_, &dict_); }

  void add_string(const char* key, const std::string& value) {
    with_variant(key, "s", [&](DBusMessageIter* v) {
      const char* text = value.c_str();
      dbus_message_iter_append_basic(v, DBUS_TYPE_STRING, &text);
    });
  }
  void add_bool(const char* key, bool value) {
    with_variant(key, "b", [&](DBusMessageIter* v) {
      const dbus_bool_t b = value ? TRUE : FALSE;
      dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &b);
    });
  }
  // A path as the portal takes it: bytes ending in a NUL.
  void add_path_bytes(const char* key, const std::string& path) {
    with_variant(key, "ay", [&](DBusMessageIter* v) {
      DBusMessageIter bytes;
      dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes);
      const char* data = path.c_str();
      dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, static_cast<int>(path.size() + 1));
      dbus_message_iter_close_container(v, &bytes);
    });
  }
  void add_filters(const char* key, const std::vector<DialogFilter>& filters) {
    with_variant(key, "a(sa(us))", [&](DBusMessageIter* v) {
      DBusMessageIter list;
      dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
      for (const auto& f : filters) append_filter(&list, f);
      dbus_message_iter_close_container(v, &list);
    });
  }
  void add_filter(const char* key, const DialogFilter& filter) {
    with_variant(key, "(sa(us))", [&](DBusMessageIter* v) { append_filter(v, filter); });
  }

 private:
  template <class F>
  void with_variant(const char* key, const char* signature, F&& append) {
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dict_, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    append(&variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict_, &entry);
  }
  static void append_filter(DBusMessageIter* into, const DialogFilter& filter) {
    DBusMessageIter record, patterns;
    dbus_message_iter_open_container(into, DBUS_TYPE_STRUCT, nullptr, &record);
    const char* name = filter.name.c_str();
    dbus_message_iter_append_basic(&record, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&record, DBUS_TYPE_ARRAY, "(us)", &patterns);
    for (const auto& p : filter_patterns(filter)) {
      DBusMessageIter pair;
      dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pair);
      const dbus_uint32_t glob = 0;
      const char* text = p.c_str();
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &glob);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &text);
      dbus_message_iter_close_container(&patterns, &pair);
    }
    dbus_message_iter_close_container(&record, &patterns);
    dbus_message_iter_close_container(into, &record);
  }

  DBusMessageIter* parent_;
  DBusMessageIter dict_;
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
std::vector<std::string> chosen_paths(DBusMessageIter* results) {
  std::vector<std::string> paths;
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return paths;
  DBusMessageIter dict;
  for (dbus_message_iter_recurse(results, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, list;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::string_view(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    for (dbus_message_iter_recurse(&variant, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&list)) {
      const char* uri = nullptr;
      dbus_message_iter_get_basic(&list, &uri);
      if (auto path = local_path(uri)) {
        paths.push_back(*path);
      } else {
        LOG_WARN("[SHELL] The portal chose a place that is not a local file: {}", printable(uri));
      }
    }
  }
  return paths;
}

DbusMessage chooser_call(const DialogOptions& options, const DialogStart& start, const std::string& token) {
  DbusMessage call = dbus_method_call(kPortal, kPortalPath, kChooser, options.save ? "SaveFile" : "OpenFile");
  if (!call) return call;
  DBusMessageIter args;
  dbus_message_iter_init_append(call.get(), &args);
  const std::string parent = options.parent_window ? "x11:" + fmt::format("{:x}", options.parent_window) : "";
  const char* parent_text = parent.c_str();
  const char* title = options.title.c_str();
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent_text);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  VardictWriter dict(&args);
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
  dict.close();
  return call;
}

bool portal_has_chooser(DbusConnection& bus) {
  DbusMessage get = dbus_method_call(kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
  if (!get) return false;
  const char* interface = kChooser;
  const char* property = "version";
  dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  return bus.call(get.get(), kCallLimit).ok();
}

void close_request(DbusConnection& bus, const std::string& handle) {
  DbusMessage close = dbus_method_call(kPortal, handle, kRequest, "Close");
  if (close) (void)bus.call(close.get(), kCallLimit);
}

}  // namespace

std::optional<DialogAnswer> portal_file_dialog(const std::string& bus_address, const DialogOptions& options,
                                               const DialogStart& start, const std::atomic<bool>& stop) {
  auto bus = DbusConnection::open(bus_address);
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
  DbusMessage call = chooser_call(options, start, token);
  auto reply = bus->call(call.get(), kCallLimit);
  if (!reply) {
    LOG_WARN("[SHELL] The desktop portal refused the file dialog: {}", reply.error());
    return std::nullopt;
  }
  const char* returned = nullptr;
  if (dbus_message_get_args(reply->get(), nullptr, DBUS_TYPE_OBJECT_PATH, &returned, DBUS_TYPE_INVALID) &&
      handle != returned) {
    // An older portal names the request its own way.
    handle = returned;
    if (!match(handle)) return std::nullopt;
  }

  while (bus->connected()) {
    if (stop.load()) {
      close_request(*bus, handle);
      return DialogAnswer::cancelled();
    }
    DbusMessage message = bus->next_message(kSlice);
    if (!message || !dbus_message_is_signal(message.get(), kRequest, "Response") ||
        handle != dbus_message_get_path(message.get())) {
      continue;
    }
    DBusMessageIter args;
    dbus_uint32_t response = 2;
    if (dbus_message_iter_init(message.get(), &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
      dbus_message_iter_get_basic(&args, &response);
      dbus_message_iter_next(&args);
    }
    if (response == 1) return DialogAnswer::cancelled();
    if (response != 0) {
      LOG_WARN("[SHELL] The desktop portal's file dialog ended without an answer ({})", response);
      return std::nullopt;
    }
    auto paths = chosen_paths(&args);
    if (paths.empty()) return DialogAnswer::cancelled();
    return DialogAnswer::chosen(std::move(paths));
  }
  LOG_WARN("[SHELL] The desktop portal left the bus while its file dialog was open");
  return std::nullopt;
}

}  // namespace vantelor
