#include "support/fake_portal.h"

#include <unistd.h>

namespace vantelor::test {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

using dbus::Appender;
using dbus::Message;
using dbus::Reader;

// (sa(us)): the filter's name and its patterns.
std::pair<std::string, std::vector<std::string>> read_filter(Reader record) {
  Reader fields = record.recurse();
  std::pair<std::string, std::vector<std::string>> filter{fields.str(), {}};
  fields.next();
  for (Reader patterns = fields.recurse(); patterns.type() == DBUS_TYPE_STRUCT; patterns.next()) {
    Reader pair = patterns.recurse();
    pair.next();  // the kind: 0 for a glob
    filter.second.push_back(pair.str());
  }
  return filter;
}

void read_options(Reader options, PortalRequest& request) {
  for (Reader dict = options.recurse(); dict.type() == DBUS_TYPE_DICT_ENTRY; dict.next()) {
    Reader entry = dict.recurse();
    const std::string key = entry.str();
    entry.next();
    Reader value = entry.recurse();
    if (value.type() == DBUS_TYPE_STRING) {
      request.strings[key] = value.str();
    } else if (value.type() == DBUS_TYPE_BOOLEAN) {
      request.flags[key] = value.boolean();
    } else if (key == "current_folder") {
      request.current_folder = value.bytes();
      if (!request.current_folder.empty() && request.current_folder.back() == '\0') request.current_folder.pop_back();
    } else if (key == "filters") {
      for (Reader list = value.recurse(); list.type() == DBUS_TYPE_STRUCT; list.next()) {
        request.filters.push_back(read_filter(list));
      }
    } else if (key == "current_filter") {
      request.current_filter = read_filter(value).first;
    }
  }
}

void send_response(dbus::Connection& bus, const std::string& path, const PortalAnswer& answer) {
  Message signal = Message::signal(path, kRequest, "Response");
  Appender(signal).u32(answer.response).open(DBUS_TYPE_ARRAY, "{sv}", [&](Appender& dict) {
    dict.open(DBUS_TYPE_DICT_ENTRY, nullptr, [&](Appender& entry) {
      entry.str("uris").variant("as", [&](Appender& v) {
        v.open(DBUS_TYPE_ARRAY, "s", [&](Appender& list) {
          for (const auto& uri : answer.uris) list.str(uri);
        });
      });
    });
  });
  bus.send(signal);
  bus.flush();
}

void reply(dbus::Connection& bus, Message answer) {
  bus.send(answer);
  bus.flush();
}

}  // namespace

FakePortal::FakePortal(const std::string& bus_address, bool with_chooser) : with_chooser_(with_chooser) {
  auto bus = dbus::Connection::open(bus_address);
  if (!bus || !bus->request_name(kPortal)) return;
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

void FakePortal::run(dbus::Connection bus) {
  bus.set_handler([&](DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
    handle(bus, message);
    return true;
  });
  while (!stop_ && bus.pump(50)) {
  }
}

void FakePortal::handle(dbus::Connection& bus, DBusMessage* message) {
  const std::string interface = dbus_message_get_interface(message) ? dbus_message_get_interface(message) : "";
  const std::string member = dbus_message_get_member(message);
  Reader args(message);

  if (interface == "org.freedesktop.DBus.Properties" && member == "Get") {
    if (!with_chooser_ || args.str() != kChooser) {
      reply(bus, Message::error_to(message, "org.freedesktop.DBus.Error.UnknownInterface", "No such interface"));
      return;
    }
    Message answer = Message::reply_to(message);
    Appender(answer).variant("u", [](Appender& v) { v.u32(3); });
    reply(bus, std::move(answer));
    return;
  }
  if (interface == kRequest && member == "Close") {
    std::lock_guard lock(mutex_);
    closed_.push_back(dbus_message_get_path(message));
    reply(bus, Message::reply_to(message));
    return;
  }
  if (interface != kChooser || (member != "OpenFile" && member != "SaveFile")) {
    reply(bus, Message::error_to(message, "org.freedesktop.DBus.Error.UnknownMethod", "No such method"));
    return;
  }
  PortalRequest request;
  request.method = member;
  request.parent_window = args.str();
  args.next();
  request.title = args.str();
  args.next();
  read_options(args, request);

  std::string sender = dbus_message_get_sender(message) + 1;  // without the ':'
  for (char& ch : sender) {
    if (ch == '.') ch = '_';
  }
  const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + request.strings["handle_token"];
  Message answer = Message::reply_to(message);
  Appender(answer).path(path);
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
