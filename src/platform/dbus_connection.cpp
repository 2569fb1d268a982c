#include "platform/dbus_connection.h"

#include "config/app_paths.h"

#include <dbus/dbus.h>

#include <sys/stat.h>

namespace vantelor {
namespace {

// Frees a libdbus error on every path out.
class ScopedDbusError {
 public:
  ScopedDbusError() { dbus_error_init(&error_); }
  ~ScopedDbusError() { dbus_error_free(&error_); }
  ScopedDbusError(const ScopedDbusError&) = delete;
  ScopedDbusError& operator=(const ScopedDbusError&) = delete;
  DBusError* get() { return &error_; }
  bool set() const { return dbus_error_is_set(&error_); }
  std::string text() const {
    return std::string(error_.name ? error_.name : "D-Bus error") + ": " + (error_.message ? error_.message : "");
  }

 private:
  DBusError error_;
};

int timeout_ms(std::chrono::milliseconds limit) {
  return static_cast<int>(std::min<long long>(limit.count(), 0x7fffffff));
}

}  // namespace

void DbusMessageRelease::operator()(DBusMessage* m) const { dbus_message_unref(m); }

bool DbusConnection::connected() const { return connection_ && dbus_connection_get_is_connected(connection_); }

DbusMessage dbus_method_call(const std::string& destination, const std::string& path, const std::string& interface,
                             const std::string& method) {
  return DbusMessage(
      dbus_message_new_method_call(destination.c_str(), path.c_str(), interface.c_str(), method.c_str()));
}

std::optional<std::string> session_bus_address() {
  if (auto address = env_text("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return *address;
  if (auto runtime = env_text("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
    const std::string socket = *runtime + "/bus";
    struct stat st{};
    if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  }
  return std::nullopt;
}

DbusConnection& DbusConnection::operator=(DbusConnection&& o) noexcept {
  if (this != &o) {
    reset();
    connection_ = o.connection_;
    o.connection_ = nullptr;
  }
  return *this;
}

void DbusConnection::reset() {
  if (!connection_) return;
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
  connection_ = nullptr;
}

Outcome<DbusConnection> DbusConnection::open(const std::string& address) {
  ScopedDbusError error;
  DBusConnection* raw = dbus_connection_open_private(address.c_str(), error.get());
  if (!raw) return fail(error.text());
  DbusConnection connection(raw);
  // The bus would end the process when the connection drops.
  dbus_connection_set_exit_on_disconnect(raw, FALSE);
  if (!dbus_bus_register(raw, error.get())) return fail(error.text());
  return connection;
}

Outcome<DbusConnection> DbusConnection::session() {
  auto address = session_bus_address();
  if (!address) return fail("no session bus");
  return open(*address);
}

std::string DbusConnection::unique_name() const {
  const char* name = connection_ ? dbus_bus_get_unique_name(connection_) : nullptr;
  return name ? name : "";
}

Outcome<DbusMessage> DbusConnection::call(DBusMessage* message, std::chrono::milliseconds limit) {
  if (!message) return fail("out of memory");
  ScopedDbusError error;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, message, timeout_ms(limit), error.get());
  if (!reply) return fail(error.text());
  return DbusMessage(reply);
}

Status DbusConnection::add_match(const std::string& rule) {
  ScopedDbusError error;
  dbus_bus_add_match(connection_, rule.c_str(), error.get());
  if (error.set()) return fail(error.text());
  return done();
}

DbusMessage DbusConnection::next_message(std::chrono::milliseconds limit) {
  if (DBusMessage* queued = dbus_connection_pop_message(connection_)) return DbusMessage(queued);
  if (!dbus_connection_read_write(connection_, timeout_ms(limit))) return nullptr;
  return DbusMessage(dbus_connection_pop_message(connection_));
}

}  // namespace vantelor
