#pragma once
// Owner of one private connection to a D-Bus bus, and of the messages sent and
// received on it. Private: closing it never disturbs another part of the process
// that talks to the same bus. libdbus is used without its main loop: a caller
// waits on the connection itself, from its own thread.
#include "base/outcome.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// libdbus's own types; its header stays with the files that use its functions.
struct DBusConnection;
struct DBusMessage;

namespace vantelor {

struct DbusMessageRelease {
  void operator()(DBusMessage* m) const;
};
using DbusMessage = std::unique_ptr<DBusMessage, DbusMessageRelease>;

// A method call to build with libdbus's append functions.
DbusMessage dbus_method_call(const std::string& destination, const std::string& path, const std::string& interface,
                             const std::string& method);

// The session bus's address as this process's environment gives it: the variable,
// else the user's bus socket in the runtime folder. Nothing when there is none;
// never the X11 autolaunch, which would start a bus of its own.
std::optional<std::string> session_bus_address();

class DbusConnection {
 public:
  DbusConnection() = default;
  ~DbusConnection() { reset(); }
  DbusConnection(DbusConnection&& o) noexcept : connection_(o.connection_) { o.connection_ = nullptr; }
  DbusConnection& operator=(DbusConnection&& o) noexcept;
  DbusConnection(const DbusConnection&) = delete;
  DbusConnection& operator=(const DbusConnection&) = delete;

  // Connects to the bus at the address and registers on it.
  static Outcome<DbusConnection> open(const std::string& address);
  // The session bus; the failure says why there is none.
  static Outcome<DbusConnection> session();

  DBusConnection* get() const { return connection_; }
  bool connected() const;
  // The bus's name for this connection (":1.42").
  std::string unique_name() const;

  // Sends the call and waits at most `limit` for its reply; the D-Bus error's name
  // and text on failure.
  Outcome<DbusMessage> call(DBusMessage* message, std::chrono::milliseconds limit);
  // Asks the bus for the signals a rule matches.
  Status add_match(const std::string& rule);
  // The next message that arrived, waiting at most `limit` for one; nothing when
  // none came (or the connection is gone: see connected()).
  DbusMessage next_message(std::chrono::milliseconds limit);

 private:
  explicit DbusConnection(DBusConnection* c) : connection_(c) {}
  void reset();
  DBusConnection* connection_ = nullptr;
};

}  // namespace vantelor
