#include "platform/shell/dbus_connection.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace vantelor::dbus {
namespace {

// An error set by libdbus, freed when it goes.
struct ErrorSlot {
  DBusError e;
  ErrorSlot() { dbus_error_init(&e); }
  ~ErrorSlot() { dbus_error_free(&e); }
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  bool set() const { return dbus_error_is_set(&e); }
  std::string text() const {
    return std::string(e.name ? e.name : "") + ": " + (e.message ? e.message : "");
  }
};

DBusHandlerResult run_handler(DBusConnection*, DBusMessage* message, void* data) {
  auto& handler = *static_cast<std::function<bool(DBusMessage*)>*>(data);
  return handler && handler(message) ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

// ---- Message ----

Message& Message::operator=(Message&& other) noexcept {
  if (this != &other) {
    reset();
    m_ = other.m_;
    other.m_ = nullptr;
  }
  return *this;
}

void Message::reset() {
  if (m_) dbus_message_unref(m_);
  m_ = nullptr;
}

Message Message::method_call(const std::string& destination, const std::string& path, const std::string& interface,
                             const std::string& method, AutoStart start) {
  Message m(dbus_message_new_method_call(destination.c_str(), path.c_str(), interface.c_str(), method.c_str()));
  if (m) dbus_message_set_auto_start(m.get(), start == AutoStart::Yes ? TRUE : FALSE);
  return m;
}

Message Message::signal(const std::string& path, const std::string& interface, const std::string& name) {
  return Message(dbus_message_new_signal(path.c_str(), interface.c_str(), name.c_str()));
}

Message Message::reply_to(DBusMessage* call) { return Message(dbus_message_new_method_return(call)); }

Message Message::error_to(DBusMessage* call, const char* name, const std::string& text) {
  return Message(dbus_message_new_error(call, name, text.c_str()));
}

// ---- Appender ----

Appender::Appender(Message& message) { dbus_message_iter_init_append(message.get(), &iter_); }

Appender& Appender::str(const std::string& value) {
  const char* p = value.c_str();
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_STRING, &p);
  return *this;
}

Appender& Appender::path(const std::string& value) {
  const char* p = value.c_str();
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_OBJECT_PATH, &p);
  return *this;
}

Appender& Appender::i32(std::int32_t value) {
  dbus_int32_t v = value;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_INT32, &v);
  return *this;
}

Appender& Appender::u32(std::uint32_t value) {
  dbus_uint32_t v = value;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_UINT32, &v);
  return *this;
}

Appender& Appender::boolean(bool value) {
  dbus_bool_t v = value ? TRUE : FALSE;
  dbus_message_iter_append_basic(&iter_, DBUS_TYPE_BOOLEAN, &v);
  return *this;
}

Appender& Appender::bytes(const std::string& value) {
  return open(DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, [&](Appender& a) {
    const char* p = value.data();
    dbus_message_iter_append_fixed_array(&a.iter_, DBUS_TYPE_BYTE, &p, static_cast<int>(value.size()));
  });
}

Appender& Appender::open(int type, const char* signature, const std::function<void(Appender&)>& fill) {
  Appender inner;
  dbus_message_iter_open_container(&iter_, type, signature && *signature ? signature : nullptr, &inner.iter_);
  fill(inner);
  dbus_message_iter_close_container(&iter_, &inner.iter_);
  return *this;
}

// ---- Reader ----

Reader::Reader(DBusMessage* message) { valid_ = dbus_message_iter_init(message, &iter_) != FALSE; }

int Reader::type() const {
  if (!valid_) return DBUS_TYPE_INVALID;
  return dbus_message_iter_get_arg_type(const_cast<DBusMessageIter*>(&iter_));
}

bool Reader::next() { return valid_ && dbus_message_iter_next(&iter_) != FALSE; }

std::string Reader::str() {
  const int t = type();
  if (t != DBUS_TYPE_STRING && t != DBUS_TYPE_OBJECT_PATH && t != DBUS_TYPE_SIGNATURE) return {};
  const char* p = nullptr;
  dbus_message_iter_get_basic(&iter_, &p);
  return p ? p : "";
}

std::int32_t Reader::i32() {
  if (type() != DBUS_TYPE_INT32) return 0;
  dbus_int32_t v = 0;
  dbus_message_iter_get_basic(&iter_, &v);
  return v;
}

std::uint32_t Reader::u32() {
  if (type() != DBUS_TYPE_UINT32) return 0;
  dbus_uint32_t v = 0;
  dbus_message_iter_get_basic(&iter_, &v);
  return v;
}

bool Reader::boolean() {
  if (type() != DBUS_TYPE_BOOLEAN) return false;
  dbus_bool_t v = FALSE;
  dbus_message_iter_get_basic(&iter_, &v);
  return v != FALSE;
}

std::string Reader::bytes() {
  if (type() != DBUS_TYPE_ARRAY || dbus_message_iter_get_element_type(&iter_) != DBUS_TYPE_BYTE) return {};
  DBusMessageIter inner;
  dbus_message_iter_recurse(&iter_, &inner);
  const char* p = nullptr;
  int n = 0;
  dbus_message_iter_get_fixed_array(&inner, &p, &n);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

Reader Reader::recurse() {
  Reader inner;
  const int t = type();
  if (t == DBUS_TYPE_ARRAY || t == DBUS_TYPE_STRUCT || t == DBUS_TYPE_VARIANT || t == DBUS_TYPE_DICT_ENTRY) {
    dbus_message_iter_recurse(&iter_, &inner.iter_);
    inner.valid_ = true;
  }
  return inner;
}

// ---- Connection ----

void Connection::Release::operator()(DBusConnection* c) const {
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

Outcome<Connection> Connection::open(const std::string& address) {
  static std::once_flag threads;
  std::call_once(threads, [] { dbus_threads_init_default(); });
  ErrorSlot error;
  DBusConnection* raw = dbus_connection_open_private(address.c_str(), &error.e);
  if (!raw) return fail(error.set() ? error.text() : std::string("cannot connect"));
  Connection c;
  c.conn_.reset(raw);
  // The process's life is not the bus's: a closed bus is reported, not an exit.
  dbus_connection_set_exit_on_disconnect(raw, FALSE);
  if (!dbus_bus_register(raw, &error.e)) return fail(error.set() ? error.text() : std::string("cannot register"));
  c.handler_ = std::make_unique<std::function<bool(DBusMessage*)>>();
  dbus_connection_add_filter(raw, run_handler, c.handler_.get(), nullptr);
  return c;
}

Connection::~Connection() = default;

std::string Connection::unique_name() const {
  const char* name = dbus_bus_get_unique_name(conn_.get());
  return name ? name : "";
}

bool Connection::connected() const { return dbus_connection_get_is_connected(conn_.get()) != FALSE; }

int Connection::fd() const {
  int fd = -1;
  if (!dbus_connection_get_unix_fd(conn_.get(), &fd)) return -1;
  return fd;
}

Status Connection::request_name(const std::string& name) {
  ErrorSlot error;
  const int r = dbus_bus_request_name(conn_.get(), name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error.e);
  if (error.set()) return fail(error.text());
  if (r != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER && r != DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER) {
    return fail("the name " + name + " is taken");
  }
  return done();
}

Status Connection::release_name(const std::string& name) {
  ErrorSlot error;
  dbus_bus_release_name(conn_.get(), name.c_str(), &error.e);
  if (error.set()) return fail(error.text());
  return done();
}

Status Connection::add_match(const std::string& rule) {
  ErrorSlot error;
  dbus_bus_add_match(conn_.get(), rule.c_str(), &error.e);
  if (error.set()) return fail(error.text());
  return done();
}

void Connection::set_handler(std::function<bool(DBusMessage*)> handler) { *handler_ = std::move(handler); }

std::uint32_t Connection::send(Message& message) {
  dbus_uint32_t serial = 0;
  if (!message || !dbus_connection_send(conn_.get(), message.get(), &serial)) return 0;
  return serial;
}

void Connection::flush() { dbus_connection_flush(conn_.get()); }

Outcome<Message> Connection::call(Message& message, int timeout_ms) {
  if (!message) return fail("out of memory");
  ErrorSlot error;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_.get(), message.get(), timeout_ms, &error.e);
  if (!reply) return fail(error.set() ? error.text() : std::string("no reply"));
  return Message(reply);
}

bool Connection::pump(int timeout_ms) {
  if (!dbus_connection_read_write(conn_.get(), timeout_ms)) return false;
  dispatch_all();
  return connected();
}

void Connection::dispatch_all() {
  while (dbus_connection_dispatch(conn_.get()) == DBUS_DISPATCH_DATA_REMAINS) {
  }
}

std::optional<std::string> session_bus_address() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return std::string(a);
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::string socket = std::string(run) + "/bus";
    struct stat st{};
    if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  }
  return std::nullopt;
}

}  // namespace vantelor::dbus
