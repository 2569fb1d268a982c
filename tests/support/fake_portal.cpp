#include "support/fake_portal.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <chrono>

namespace vantelor::test {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

std::string read_string(DBusMessageIter* it) {
  const char* text = nullptr;
  dbus_message_iter_get_basic(it, &text);
  return text ? text : "";
}

// (sa(us)): the filter's name and its patterns.
std::pair<std::string, std::vector<std::string>> read_filter(DBusMessageIter* record) {
  DBusMessageIter fields, patterns;
  dbus_message_iter_recurse(record, &fields);
  std::pair<std::string, std::vector<std::string>> filter{read_string(&fields), {}};
  dbus_message_iter_next(&fields);
  for (dbus_message_iter_recurse(&fields, &patterns); dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT;
       dbus_message_iter_next(&patterns)) {
    DBusMessageIter pair;
    dbus_message_iter_recurse(&patterns, &pair);
    dbus_message_iter_next(&pair);  // the kind: 0 for a glob
    filter.second.push_back(read_string(&pair));
  }
  return filter;
}

void read_options(DBusMessageIter* dict_it, PortalRequest& request) {
  DBusMessageIter dict;
  for (dbus_message_iter_recurse(dict_it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&dict, &entry);
    const std::string key = read_string(&entry);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &value);
    char* signature = dbus_message_iter_get_signature(&value);
    const std::string type = signature;
    dbus_free(signature);
    if (type == "s") {
      request.strings[key] = read_string(&value);
    } else if (type == "b") {
      dbus_bool_t b = FALSE;
      dbus_message_iter_get_basic(&value, &b);
      request.flags[key] = b;
    } else if (type == "ay") {
      DBusMessageIter bytes;
      dbus_message_iter_recurse(&value, &bytes);
      const char* data = nullptr;
      int n = 0;
      dbus_message_iter_get_fixed_array(&bytes, &data, &n);
      request.current_folder.assign(data, static_cast<std::size_t>(n));
      if (!request.current_folder.empty() && request.current_folder.back() == '\0') request.current_folder.pop_back();
    } else if (type == "a(sa(us))") {
      DBusMessageIter list;
      for (dbus_message_iter_recurse(&value, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
           dbus_message_iter_next(&list)) {
        request.filters.push_back(read_filter(&list));
      }
    } else if (type == "(sa(us))") {
      request.current_filter = read_filter(&value).first;
    }
  }
}

void send_response(DbusConnection& bus, const std::string& path, const PortalAnswer& answer) {
  DbusMessage signal(dbus_message_new_signal(path.c_str(), kRequest, "Response"));
  DBusMessageIter args, dict, entry, variant, list;
  dbus_message_iter_init_append(signal.get(), &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &answer.response);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  const char* key = "uris";
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
  for (const auto& uri : answer.uris) {
    const char* text = uri.c_str();
    dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
  }
  dbus_message_iter_close_container(&variant, &list);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
  dbus_message_iter_close_container(&args, &dict);
  dbus_connection_send(bus.get(), signal.get(), nullptr);
  dbus_connection_flush(bus.get());
}

void reply(DbusConnection& bus, DbusMessage answer) {
  dbus_connection_send(bus.get(), answer.get(), nullptr);
  dbus_connection_flush(bus.get());
}

}  // namespace

FakePortal::FakePortal(const std::string& bus_address, bool with_chooser) : with_chooser_(with_chooser) {
  auto bus = DbusConnection::open(bus_address);
  if (!bus) return;
  if (dbus_bus_request_name(bus->get(), kPortal, DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr) !=
      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    return;
  }
  ready_ = true;
  thread_ = std::thread([this, b = std::move(*bus)]() mutable { run(std::move(b)); });
}

FakePortal::~FakePortal() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void FakePortal::answer_next(PortalAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

std::vector<PortalRequest> FakePortal::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> FakePortal::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

void FakePortal::run(DbusConnection bus) {
  while (!stop_ && bus.connected()) {
    DbusMessage message = bus.next_message(std::chrono::milliseconds(50));
    if (message && dbus_message_get_type(message.get()) == DBUS_MESSAGE_TYPE_METHOD_CALL) handle(bus, message.get());
  }
}

void FakePortal::handle(DbusConnection& bus, DBusMessage* message) {
  const std::string interface = dbus_message_get_interface(message) ? dbus_message_get_interface(message) : "";
  const std::string member = dbus_message_get_member(message);
  DBusMessageIter args;
  dbus_message_iter_init(message, &args);

  if (interface == "org.freedesktop.DBus.Properties" && member == "Get") {
    const std::string asked = read_string(&args);
    if (!with_chooser_ || asked != kChooser) {
      reply(bus, DbusMessage(dbus_message_new_error(message, "org.freedesktop.DBus.Error.UnknownInterface",
                                                    "No such interface")));
      return;
    }
    DbusMessage answer(dbus_message_new_method_return(message));
    DBusMessageIter out, variant;
    dbus_message_iter_init_append(answer.get(), &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "u", &variant);
    const dbus_uint32_t version = 3;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &version);
    dbus_message_iter_close_container(&out, &variant);
    reply(bus, std::move(answer));
    return;
  }
  if (interface == kRequest && member == "Close") {
    std::lock_guard lock(mutex_);
    closed_.push_back(dbus_message_get_path(message));
    reply(bus, DbusMessage(dbus_message_new_method_return(message)));
    return;
  }
  if (interface != kChooser || (member != "OpenFile" && member != "SaveFile")) {
    reply(bus, DbusMessage(dbus_message_new_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "No such method")));
    return;
  }
  PortalRequest request;
  request.method = member;
  request.parent_window = read_string(&args);
  dbus_message_iter_next(&args);
  request.title = read_string(&args);
  dbus_message_iter_next(&args);
  read_options(&args, request);

  std::string sender = dbus_message_get_sender(message) + 1;  // without the ':'
  for (char& ch : sender) {
    if (ch == '.') ch = '_';
  }
  const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + request.strings["handle_token"];
  DbusMessage answer(dbus_message_new_method_return(message));
  const char* handle = path.c_str();
  dbus_message_append_args(answer.get(), DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
  reply(bus, std::move(answer));

  std::optional<PortalAnswer> next;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (!answers_.empty()) {
      next = answers_.front();
      answers_.erase(answers_.begin());
    }
  }
  if (next) send_response(bus, path, *next);
}

}  // namespace vantelor::test
