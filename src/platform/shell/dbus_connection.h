#pragma once
// The one RAII layer over libdbus-1: messages, argument writing and reading, and a
// private connection to a message bus (private: closing it never disturbs another
// part of the process on the same bus). A connection is used by one thread at a
// time (its owner's), which waits on it itself; nothing here starts a thread.
#include "base/outcome.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantelor::dbus {

// Whether a call to a name nobody owns yet may have the bus start its service
// (a desktop portal is started on demand), or fails at once.
enum class AutoStart { No, Yes };

// One reference to a message. Move-only.
class Message {
 public:
  Message() = default;
  explicit Message(DBusMessage* adopted) : m_(adopted) {}
  ~Message() { reset(); }
  Message(Message&& other) noexcept : m_(other.m_) { other.m_ = nullptr; }
  Message& operator=(Message&& other) noexcept;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  static Message method_call(const std::string& destination, const std::string& path, const std::string& interface,
                             const std::string& method, AutoStart start = AutoStart::No);
  static Message signal(const std::string& path, const std::string& interface, const std::string& name);
  static Message reply_to(DBusMessage* call);
  static Message error_to(DBusMessage* call, const char* name, const std::string& text);

  DBusMessage* get() const { return m_; }
  explicit operator bool() const { return m_ != nullptr; }

 private:
  void reset();
  DBusMessage* m_ = nullptr;
};

// Appends arguments to a message, containers through a callback that fills them.
class Appender {
 public:
  explicit Appender(Message& message);
  Appender& str(const std::string& value);
  Appender& path(const std::string& value);
  Appender& i32(std::int32_t value);
  Appender& u32(std::uint32_t value);
  Appender& boolean(bool value);
  Appender& bytes(const std::string& value);  // ay
  // A container of `type` (array, struct, variant, dict entry); `signature` is the
  // element's for an array and the content's for a variant, empty otherwise.
  Appender& open(int type, const char* signature, const std::function<void(Appender&)>& fill);
  Appender& variant(const char* signature, const std::function<void(Appender&)>& fill) {
    return open(DBUS_TYPE_VARIANT, signature, fill);
  }

 private:
  Appender() = default;
  DBusMessageIter iter_{};
};

// Reads arguments in order; a value of another type reads as empty or zero.
class Reader {
 public:
  explicit Reader(DBusMessage* message);
  int type() const;  // DBUS_TYPE_INVALID past the end
  bool next();
  std::string str();  // s, o or g
  std::int32_t i32();
  std::uint32_t u32();
  bool boolean();
  std::string bytes();  // ay
  Reader recurse();     // into an array, struct, variant or dict entry

 private:
  Reader() = default;
  DBusMessageIter iter_{};
  bool valid_ = false;  // false: no arguments (or not a container) to read
};

// A private connection to a bus, closed and released on destruction. Move-only.
class Connection {
 public:
  // Connects and registers with the bus at `address`; the error text otherwise.
  static Outcome<Connection> open(const std::string& address);
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;
  ~Connection();

  DBusConnection* get() const { return conn_.get(); }
  std::string unique_name() const;
  bool connected() const;
  // The descriptor to wait on for what the bus sends.
  int fd() const;

  // Asks for a well-known name and insists on being its primary owner.
  Status request_name(const std::string& name);
  Status release_name(const std::string& name);
  Status add_match(const std::string& rule);
  // Every incoming message passes `handler`; it answers whether it handled it.
  void set_handler(std::function<bool(DBusMessage*)> handler);

  // Queues a message and answers its serial (0 when it could not be queued).
  std::uint32_t send(Message& message);
  void flush();
  // A call that waits for its reply: the reply, or the error's name and text.
  Outcome<Message> call(Message& message, int timeout_ms);
  // Moves what the socket holds into the queue (waiting at most timeout_ms for
  // something), then hands every queued message to the handler. False once the
  // connection is gone.
  bool pump(int timeout_ms);
  // Hands every message already read to the handler, without waiting.
  void dispatch_all();

 private:
  struct Release {
    void operator()(DBusConnection* c) const;
  };
  Connection() = default;
  std::unique_ptr<DBusConnection, Release> conn_;
  std::unique_ptr<std::function<bool(DBusMessage*)>> handler_;  // stable for libdbus
};

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket
// in XDG_RUNTIME_DIR; nothing when neither exists. No bus is ever started.
std::optional<std::string> session_bus_address();

}  // namespace vantelor::dbus
