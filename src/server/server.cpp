#include "server/server.h"

#include "commands/dispatcher.h"
#include "server/access.h"
#include "server/events_session.h"
#include "server/ipc_codec.h"
#include "base/url_codec.h"
#include "base/logger.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/rand.h>

#include <boost/asio/steady_timer.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <cstdlib>
#include <utility>
#include <array>
#include <deque>

namespace vantelor {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

StringResponse text_response(const HttpRequest& req, http::status status, std::string body,
                             const char* content_type) {
  StringResponse res{status, req.version()};
  res.set(http::field::content_type, content_type);
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

std::string random_token() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();  // no token, no safe transport
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

ServerOptions server_options_from_env() {
  ServerOptions o;
  if (const char* p = std::getenv("VANTELOR_PORT")) o.port = static_cast<std::uint16_t>(std::atoi(p));
  if (const char* t = std::getenv("VANTELOR_TOKEN"); t && *t) {
    o.token = t;
  } else {
    o.token = random_token();
  }
  return o;
}

namespace {

// One thread per context, each connection on one of them: a request is read,
// answered and written on one thread, with no hand-off between the threads of a
// shared context on the way.
constexpr int kServerThreads = 4;
constexpr std::size_t kReadBufferBytes = 64 * 1024;
// Bodies from this size on skip the parser's buffer.
constexpr std::size_t kDirectBodyBytes = 256 * 1024;
constexpr std::size_t kBodyStepBytes = 4u << 20;
constexpr std::size_t kMinBodyStepBytes = 64 * 1024;
constexpr std::size_t kHeaderLimitBytes = 64 * 1024;
constexpr std::chrono::seconds kFirstHeaderDeadline{10};
constexpr std::chrono::seconds kIdleDeadline{120};
constexpr std::size_t kMinShedBatch = 16;

void fail(beast::error_code ec, const char* what) {
  if (ec == net::error::operation_aborted || ec == beast::websocket::error::closed ||
      ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
      ec == net::error::connection_reset) {
    return;  // expected endings
  }
  LOG_WARN("[SHELL] {}: {}", what, ec.message());
}

// Connections that have not sent a first request yet. When descriptors run out,
// the longest-waiting of them are closed in one go to make room: an idle flood
// then costs its own connections, not the page's, and a page's new connection
// (whose request is already on its way) is the last to go. One at a time would
// take seconds to work through a flood of thousands.
class IdleConnections {
 public:
  using Closer = std::function<void()>;
  std::uint64_t add(Closer close) {
    std::lock_guard lock(mutex_);
    closers_.emplace(++next_, std::move(close));
    return next_;
  }
  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    closers_.erase(id);
  }
  // How many were closed: a quarter of those waiting, at least a few; 0 when
  // none was waiting.
  std::size_t close_oldest_batch() {
    std::vector<Closer> closing;
    {
      std::lock_guard lock(mutex_);
      const std::size_t count = std::min(closers_.size(), std::max(kMinShedBatch, closers_.size() / 4));
      closing.reserve(count);
      for (auto it = closers_.begin(); closing.size() < count; it = closers_.erase(it)) {
        closing.push_back(std::move(it->second));
      }
    }
    for (auto& close : closing) close();
    return closing.size();
  }

 private:
  std::mutex mutex_;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, Closer> closers_;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, ServerContext& ctx, std::shared_ptr<IdleConnections> idle)
      : stream_(std::move(socket)), ctx_(ctx), idle_(std::move(idle)) {
  }

  ~HttpSession() { leave_idle(); }

  void run() {
    std::weak_ptr<HttpSession> weak = shared_from_this();
    idle_id_ = idle_->add([weak] {
      if (auto self = weak.lock()) {
        net::post(self->stream_.get_executor(), [self] { self->stream_.close(); });
      }
    });
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
  }

 private:
  void do_read() {
    parser_.emplace();
    parser_->body_limit(ctx_.body_limit);
    parser_->header_limit(kHeaderLimitBytes);
    // A caller that has not shown the token yet gets seconds to send its headers, so
    // idle connections cannot hold descriptors for long.
    stream_.expires_after(authenticated_ ? kIdleDeadline : kFirstHeaderDeadline);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
  }

  void leave_idle() {
    if (idle_id_) idle_->remove(std::exchange(idle_id_, 0));
  }

  void on_header(beast::error_code ec, std::size_t) {
    leave_idle();
    if (ec == http::error::header_limit) return refuse_and_close(http::status::request_header_fields_too_large,
                                                                 "Request headers are too large");
    if (ec && ec != http::error::body_limit) return fail(ec, "read");
    // The caller is checked on its headers alone: no body byte is read and no
    // buffer sized for someone who may not send one.
    if (check_access(parser_->get(), AccessPolicy{ctx_.token, ctx_.port}) == AccessVerdict::Forbidden) {
      return refuse_and_close(http::status::forbidden, "Forbidden");
    }
    // Beast reads no more than the buffer's free capacity at a time (512 bytes at
    // least): a buffer left at its first small size turns a body into thousands of
    // tiny reads. Sized only for a caller that passed the gate, so idle connections
    // cost little memory.
    if (!authenticated_) buffer_.reserve(kReadBufferBytes);
    authenticated_ = true;
    if (ec == http::error::body_limit) return refuse_oversized_body();
    if (parser_->is_done()) return on_request();
    const auto length = parser_->content_length();
    if (length && !parser_->chunked() && *length >= kDirectBodyBytes) return read_body_directly(*length);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return refuse_oversized_body();
    if (ec) return fail(ec, "read");
    on_request();
  }

  // A large body of known length (a webcam slice, a file) goes from the socket
  // straight into the request's string: one copy, and reads as large as the
  // kernel hands out instead of the parser's 64 KiB steps. The string grows with
  // what arrives, so an announced length reserves nothing by itself.
  void read_body_directly(std::uint64_t length) {
    direct_request_.emplace(parser_->release());
    parser_.reset();
    direct_length_ = static_cast<std::size_t>(length);
    std::string& body = direct_request_->body();
    const std::size_t buffered = std::min<std::size_t>(buffer_.size(), direct_length_);
    body.resize(buffered);
    net::buffer_copy(net::buffer(body.data(), buffered), buffer_.data());
    buffer_.consume(buffered);
    read_body_step();
  }

  void read_body_step() {
    std::string& body = direct_request_->body();
    const std::size_t filled = body.size();
    if (filled == direct_length_) {
      HttpRequest req = std::move(*direct_request_);
      direct_request_.reset();
      stream_.expires_never();
      return handle(std::move(req));
    }
    // The string grows by what has arrived (what the kernel holds for this
    // socket), never by what was only announced: a caller that sends a few bytes
    // of a large body holds a few bytes of memory.
    beast::error_code ignored;
    const std::size_t arrived = stream_.socket().available(ignored);
    const std::size_t step = std::min(direct_length_ - filled, std::clamp(arrived, kMinBodyStepBytes, kBodyStepBytes));
    body.resize(filled + step);
    stream_.expires_after(kIdleDeadline);
    stream_.async_read_some(net::buffer(body.data() + filled, step),
                            [self = shared_from_this(), filled](beast::error_code ec, std::size_t n) {
                              if (ec) return fail(ec, "read");
                              self->direct_request_->body().resize(filled + n);
                              self->read_body_step();
                            });
  }

  void on_request() {
    HttpRequest req = parser_->release();
    stream_.expires_never();
    const unsigned version = req.version();
    try {
      handle(std::move(req));
    } catch (const std::exception& e) {
      // A route that throws must cost one request, never the server.
      LOG_ERROR("[SHELL] Request failed: {}", e.what());
      HttpRequest head;
      head.version(version);
      head.keep_alive(false);
      send(text_response(head, http::status::internal_server_error, "Internal error"));
    }
  }

  void refuse_and_close(http::status status, std::string text) {
    HttpRequest head;
    head.version(11);
    head.keep_alive(false);
    send(text_response(head, status, std::move(text)));
  }

  void refuse_oversized_body() {
    HttpRequest head;
    head.version(11);
    head.keep_alive(false);
    draining_ = true;
    send(text_response(head, http::status::payload_too_large,
                       "Request body is larger than " + std::to_string(ctx_.body_limit) + " bytes"));
  }

  void handle(HttpRequest req) {
    const AccessPolicy policy{ctx_.token, ctx_.port};
    const AccessVerdict verdict = check_access(req, policy);
    if (verdict == AccessVerdict::Forbidden) {
      return send(text_response(req, http::status::forbidden, "Forbidden"));
    }
    if (verdict == AccessVerdict::Bootstrap) {
      StringResponse res = text_response(req, http::status::found, "");
      std::string location = bootstrap_location(req.target());
      if (ctx_.entry_page && strip_token_param(req.target()) == "/") location = ctx_.entry_page();
      res.set(http::field::location, location);
      res.set(http::field::set_cookie, token_cookie(policy));
      return send(std::move(res));
    }
    const std::string_view target = req.target();
    if (beast::websocket::is_upgrade(req) && (target == "/events" || target.substr(0, 8) == "/events?")) {
      start_events_session(stream_.release_socket(), std::move(req), ctx_.events);
      return;
    }
    if (target.substr(0, 5) == "/ipc/") {
      if (req.method() != http::verb::post) {
        return send(text_response(req, http::status::method_not_allowed, "Commands are sent with POST"));
      }
      // Browsers escape "|" and other characters of "plugin:facility|operation"
      // names in the path; the name is decoded once here.
      auto name = percent_decode(target.substr(5));
      if (!name) return send(text_response(req, http::status::bad_request, "Bad percent-encoding in command name"));
      return handle_ipc(std::move(req), std::move(*name));
    }
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      return send(text_response(req, http::status::method_not_allowed, "Method not allowed"));
    }
    if (target.substr(0, 7) == "/asset/") {
      return send_any(ctx_.pages.serve_asset(req, target.substr(7)));
    }
    send_any(ctx_.pages.serve_page(req));
  }

  void handle_ipc(HttpRequest req, std::string name) {
    auto decoded = decode_ipc_request(req, name);
    if (auto* bad = std::get_if<StringResponse>(&decoded)) return send(std::move(*bad));
    auto head = std::make_shared<HttpRequest>();
    head->version(req.version());
    head->keep_alive(req.keep_alive());
    auto self = shared_from_this();
    const bool handled = ctx_.dispatcher.invoke_handler(
        std::move(std::get<CommandRequest>(decoded)), [self, head](CommandAnswer answer) {
          auto res = std::make_shared<HttpResponse>(encode_ipc_answer(*head, std::move(answer)));
          // Answered on the connection's own strand (a command run at once): written
          // straight away; from another thread it is handed over.
          net::dispatch(self->stream_.get_executor(), [self, res] { self->send_any(std::move(*res)); });
        });
    if (!handled) send(command_not_found(req, name));
  }

  void send_any(HttpResponse res) {
    std::visit([this](auto&& r) { send(std::move(r)); }, std::move(res));
  }

  template <class Body>
  void send(http::response<Body>&& res) {
    auto sp = std::make_shared<http::response<Body>>(std::move(res));
    const bool close = sp->need_eof();
    http::async_write(stream_, *sp, [self = shared_from_this(), sp, close](beast::error_code ec, std::size_t) {
      self->on_write(ec, close);
    });
  }

  void on_write(beast::error_code ec, bool close) {
    if (ec) return fail(ec, "write");
    if (close) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      if (draining_) drain();
      return;
    }
    do_read();
  }

  // After refusing an oversized body, read and drop what the client still sends so
  // it sees our answer instead of a reset connection.
  void drain() {
    stream_.expires_after(std::chrono::seconds(10));
    if (!drain_buffer_) drain_buffer_ = std::make_unique<std::array<char, 65536>>();
    stream_.async_read_some(net::buffer(*drain_buffer_), [self = shared_from_this()](beast::error_code ec,
                                                                                    std::size_t n) {
      self->drained_ += n;
      if (!ec && self->drained_ < (std::size_t{1} << 30)) self->drain();
    });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  ServerContext& ctx_;
  bool draining_ = false;
  std::shared_ptr<IdleConnections> idle_;
  std::uint64_t idle_id_ = 0;
  bool authenticated_ = false;  // a request on this connection passed the gate
  std::size_t direct_length_ = 0;
  std::size_t drained_ = 0;
  // Only a refused oversized body is drained: the buffer is made then, not carried
  // by every connection.
  std::unique_ptr<std::array<char, 65536>> drain_buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<HttpRequest> direct_request_;  // the request whose body read_body_directly fills
};

// One descriptor held back so that, when the process runs out, there is one to
// free for taking a caller off the listen queue.
class ReserveDescriptor {
 public:
  ReserveDescriptor() : fd_(::open("/dev/null", O_RDONLY | O_CLOEXEC)) {}
  ~ReserveDescriptor() { reset(); }
  ReserveDescriptor(const ReserveDescriptor&) = delete;
  ReserveDescriptor& operator=(ReserveDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Accepts on the first context; each connection then lives on one context,
  // taken in turn.
  Listener(std::vector<std::unique_ptr<net::io_context>>& ios, ServerContext& ctx)
      : ios_(ios), acceptor_(ios.front()->get_executor()), ctx_(ctx) {}

  std::optional<std::string> bind(std::uint16_t port) {
    beast::error_code ec;
    const tcp::endpoint ep{net::ip::make_address("127.0.0.1"), port};
    acceptor_.open(ep.protocol(), ec);
    if (ec) return "open: " + ec.message();
    acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    acceptor_.bind(ep, ec);
    if (ec) {
      beast::error_code ignored;
      acceptor_.close(ignored);
      return "bind: " + ec.message();
    }
    acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return "listen: " + ec.message();
    ctx_.port = acceptor_.local_endpoint().port();
    return std::nullopt;
  }

  void run() { do_accept(); }
  void stop() {
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      self->pause_.cancel();
      self->acceptor_.close(ignored);
    });
  }

 private:
  void do_accept() {
    net::io_context& home = *ios_[next_++ % ios_.size()];
    acceptor_.async_accept(home.get_executor(), beast::bind_front_handler(&Listener::on_accept, shared_from_this()));
  }
  void on_accept(beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec == net::error::no_descriptors || ec.value() == ENFILE) return make_room();
    if (ec) {
      fail(ec, "accept");
    } else {
      std::make_shared<HttpSession>(std::move(socket), ctx_, idle_)->run();
    }
    do_accept();
  }

  // Out of descriptors: accepting again at once would fail again at once. The
  // connections waiting longest for their first request are closed to make room;
  // when there is none, the reserve descriptor is given up to take the caller off
  // the queue and close it. Accepting resumes after a short pause either way.
  void make_room() {
    const std::size_t closed = idle_->close_oldest_batch();
    if (closed == 0) {
      reserve_.reset();
      const int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) ::close(fd);
      reserve_ = ReserveDescriptor();
    }
    shed_ += std::max<std::size_t>(closed, 1);
    const auto now = std::chrono::steady_clock::now();
    if (now - last_shed_log_ >= std::chrono::seconds(10)) {
      LOG_WARN("[SHELL] Out of file descriptors; closed {} waiting connection(s) since the last notice", shed_);
      shed_ = 0;
      last_shed_log_ = now;
    }
    pause_.expires_after(std::chrono::milliseconds(5));
    pause_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->do_accept();
    });
  }

  std::vector<std::unique_ptr<net::io_context>>& ios_;
  std::size_t next_ = 0;
  tcp::acceptor acceptor_;
  ServerContext& ctx_;
  std::shared_ptr<IdleConnections> idle_ = std::make_shared<IdleConnections>();
  ReserveDescriptor reserve_;
  net::steady_timer pause_{acceptor_.get_executor()};
  std::uint64_t shed_ = 0;
  std::chrono::steady_clock::time_point last_shed_log_{};
};

}  // namespace

Server::Server(Dispatcher& dispatcher, EventHub& events, PageRoutes& pages, ServerOptions options)
    : options_(std::move(options)), context_{dispatcher, events, pages, options_.token, options_.body_limit, options_.entry_page, 0} {}

Server::~Server() { stop(); }

std::optional<std::string> Server::start() {
  ios_.clear();
  for (int i = 0; i < kServerThreads; ++i) ios_.push_back(std::make_unique<net::io_context>(1));
  auto listener = std::make_shared<Listener>(ios_, context_);
  std::optional<std::string> error;
  if (options_.port != 0) {
    error = listener->bind(options_.port);
  } else {
    // A stable default port keeps the pages' local storage; a free one when taken.
    error = listener->bind(options_.default_port);
    if (error) {
      listener = std::make_shared<Listener>(ios_, context_);
      error = listener->bind(0);
    }
  }
  if (error) return "Failed to start the local server: " + *error;
  listener->run();
  listener_ = listener;
  for (auto& io : ios_) {
    threads_.emplace_back([&io = *io] {
      auto busy = net::make_work_guard(io);  // a context with no connection yet keeps its thread
      io.run();
    });
  }
  LOG_INFO("[SHELL] Serving on http://127.0.0.1:{}", context_.port);
  return std::nullopt;
}

void Server::stop() {
  if (auto l = std::static_pointer_cast<Listener>(listener_)) l->stop();
  for (auto& io : ios_) io->stop();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
  listener_.reset();
}

std::string Server::origin() const { return "http://127.0.0.1:" + std::to_string(context_.port); }

}  // namespace vantelor
