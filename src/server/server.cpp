#include "server/server.h"

#include "app/runtime.h"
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
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/rand.h>

#include <boost/asio/steady_timer.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
// How often a busy connection's idle timer looks again.
constexpr std::chrono::seconds kIdleRecheck{10};
// How long a connection's thread waits for a command's writer to finish when the
// page's next request comes first.
constexpr std::chrono::microseconds kAnswerWait{20};
constexpr std::size_t kMinShedBatch = 16;
// Answers up to this size are written from the thread that produced them.
constexpr std::size_t kDirectAnswerBytes = 64 * 1024;

void log_failure(beast::error_code ec, const char* what) {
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

// The socket as a synchronous stream that never blocks: a write takes what the
// socket accepts at once, and fails with would_block when it accepts nothing.
struct SocketWriter {
  int fd;

  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, beast::error_code& ec) {
    std::array<iovec, 32> iov;
    std::size_t count = 0;
    for (auto it = net::buffer_sequence_begin(buffers); it != net::buffer_sequence_end(buffers) && count < iov.size();
         ++it) {
      const net::const_buffer b = *it;
      if (b.size() != 0) iov[count++] = {const_cast<void*>(b.data()), b.size()};
    }
    msghdr msg{};
    msg.msg_iov = iov.data();
    msg.msg_iovlen = count;
    while (true) {
      const ssize_t n = count == 0 ? 0 : ::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        ec = {};
        return static_cast<std::size_t>(n);
      }
      if (n < 0 && errno == EINTR) continue;
      // Nothing taken (or nothing to give): the connection's own thread writes the rest.
      ec = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK ? beast::error_code(errno, beast::system_category())
                                                            : beast::error_code(net::error::would_block);
      return 0;
    }
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers) {
    beast::error_code ec;
    const std::size_t n = write_some(buffers, ec);
    if (ec) throw beast::system_error(ec);
    return n;
  }
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, ServerContext& ctx, std::shared_ptr<IdleConnections> idle)
      : stream_(std::move(socket)), executor_(stream_.get_executor()), idle_timer_(executor_), ctx_(ctx),
        idle_(std::move(idle)), policy_{ctx.token, ctx.port} {}

  ~HttpSession() { leave_idle(); }

  void run() {
    std::weak_ptr<HttpSession> weak = shared_from_this();
    idle_id_ = idle_->add([weak] {
      if (auto self = weak.lock()) {
        // A connection that has shown the token by the time this runs is no longer
        // idle: its command may be writing its answer from another thread.
        net::post(self->executor_, [self] {
          if (!self->authenticated_) self->stream_.close();
        });
      }
    });
    net::dispatch(executor_, beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
  }

 private:
  using Clock = std::chrono::steady_clock;

  void do_read() {
    begin_request();
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
  }

  void begin_request() {
    parser_.emplace();
    parser_->body_limit(ctx_.body_limit);
    parser_->header_limit(kHeaderLimitBytes);
    // A caller that has not shown the token yet gets seconds to send its headers, so
    // idle connections cannot hold descriptors for long. One that has may idle
    // between requests for kIdleDeadline, which the idle timer keeps without a timer
    // started and stopped for every request.
    idle_timed_read_ = authenticated_;
    if (idle_timed_read_) {
      stream_.expires_never();
      arm_idle_timer();
    } else {
      stream_.expires_after(kFirstHeaderDeadline);
    }
    awaiting_request_ = true;
  }

  // The page's next request has arrived and is usually whole in the socket: read and
  // parsed here, without a read operation's hand-offs on this thread. What has not
  // arrived yet is read as usual. Reading may overlap the last step of the previous
  // answer's write on its own thread; the request is acted on once that is done.
  void read_arrived_request() {
    begin_request();
    while (true) {
      if (buffer_.size() != 0) {
        beast::error_code ec;
        buffer_.consume(parser_->put(buffer_.data(), ec));
        if (ec != http::error::need_more) return header_arrived(ec);
      }
      const auto space = buffer_.prepare(beast::read_size(buffer_, kReadBufferBytes));
      if (space.size() == 0) break;  // a full buffer: the read operation reports it
      const ssize_t n = ::recv(stream_.socket().native_handle(), space.data(), space.size(), MSG_DONTWAIT);
      if (n > 0) {
        buffer_.commit(static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) {
        return header_arrived(parser_->got_some() ? http::error::partial_message : http::error::end_of_stream);
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return header_arrived(beast::error_code(errno, beast::system_category()));
      }
      break;
    }
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->header_arrived(ec);
    });
  }

  // The headers of a request read while a command's answer may still be on its way.
  void header_arrived(beast::error_code ec) {
    if (turn_.load(std::memory_order_acquire) != Turn::Idle) wait_briefly_for_answer();
    // A request sent before its answer was out (pipelining, or a command still
    // running) waits its turn: answer_done goes on with it.
    held_header_ec_ = ec;
    Turn answering = Turn::Answering;
    if (turn_.compare_exchange_strong(answering, Turn::AnsweringNextWaits, std::memory_order_acq_rel)) return;
    on_header(ec, 0);
  }

  void leave_idle() {
    if (idle_id_) idle_->remove(std::exchange(idle_id_, 0));
  }

  void on_header(beast::error_code ec, std::size_t) {
    leave_idle();
    awaiting_request_ = false;
    if (ec == http::error::header_limit) return refuse_and_close(http::status::request_header_fields_too_large,
                                                                 "Request headers are too large");
    if (ec && ec != http::error::body_limit) return log_failure(ec, "read");
    // The caller is checked on its headers alone: no body byte is read and no
    // buffer sized for someone who may not send one.
    verdict_ = check_access(parser_->get(), policy_);
    if (verdict_ == AccessVerdict::Forbidden) return refuse_and_close(http::status::forbidden, "Forbidden");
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
    // A small body has usually arrived with its headers.
    if (buffer_.size() != 0) {
      beast::error_code body_ec;
      buffer_.consume(parser_->put(buffer_.data(), body_ec));
      if (body_ec == http::error::body_limit) return refuse_oversized_body();
      if (body_ec && body_ec != http::error::need_more) return log_failure(body_ec, "read");
      if (parser_->is_done()) return on_request();
    }
    // The rest of it: within the same deadline as its headers.
    if (idle_timed_read_) stream_.expires_at(idle_since() + kIdleDeadline);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return refuse_oversized_body();
    if (ec) return log_failure(ec, "read");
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
                              if (ec) return log_failure(ec, "read");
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

  // After on_header let the caller in (verdict_ is its headers' verdict).
  void handle(HttpRequest req) {
    const AccessPolicy& policy = policy_;
    if (verdict_ == AccessVerdict::Forbidden) {
      return send(text_response(req, http::status::forbidden, "Forbidden"));
    }
    if (verdict_ == AccessVerdict::Bootstrap) {
      StringResponse res = text_response(req, http::status::found, "");
      std::string location = bootstrap_location(req.target());
      if (ctx_.entry_page && strip_token_param(req.target()) == "/") location = ctx_.entry_page();
      res.set(http::field::location, location);
      res.set(http::field::set_cookie, token_cookie(policy));
      return send(std::move(res));
    }
    const std::string_view target = req.target();
    if (beast::websocket::is_upgrade(req) && (target == "/events" || target.substr(0, 8) == "/events?")) {
      auto slot = EventsSocketSlot::take();
      if (!slot) return refuse_and_close(http::status::service_unavailable, "Too many event sockets are open");
      start_events_session(stream_.release_socket(), std::move(req), ctx_.events, std::move(*slot));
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

  // A command's answer comes from the thread that ran it. On a keep-alive connection
  // that thread writes it (answer()), and this one meanwhile only waits for the page's
  // next request: the command's thread does not have to wake this one before the page
  // gets its answer, nor this one wake again to start the next read. A connection
  // that ends with this answer writes it here, as before.
  void handle_ipc(HttpRequest req, std::string name) {
    auto decoded = decode_ipc_request(req, name);
    if (auto* bad = std::get_if<StringResponse>(&decoded)) return send(std::move(*bad));
    const unsigned version = req.version();
    const bool keep_alive = req.keep_alive();
    if (keep_alive) {
      // From here until the answer is out, this thread only waits for the socket to
      // become readable and reads: no write, no deadline (on_request cleared it).
      answer_fd_ = stream_.socket().native_handle();
      turn_.store(Turn::Answering, std::memory_order_release);
    }
    const bool handled = ctx_.dispatcher.invoke_handler(
        std::move(std::get<CommandRequest>(decoded)), [self = shared_from_this(), version, keep_alive](CommandAnswer answer) {
          HttpRequest head;
          head.version(version);
          head.keep_alive(keep_alive);
          self->answer(encode_ipc_answer(head, std::move(answer)), keep_alive);
        });
    if (!handled) answer(command_not_found(req, name), keep_alive);
    // After the command is on its way, so its thread is not kept waiting for this.
    if (keep_alive) await_next_request();
  }

  // On the thread that produced the answer (the event loop, a worker, or this
  // connection's own). A small answer is written from there when the socket takes it
  // at once; anything else, and whatever the socket did not take, is written from
  // the connection's thread.
  void answer(HttpResponse res, bool keep_alive) {
    auto self = shared_from_this();
    if (!keep_alive) {
      net::dispatch(executor_, [self, res = std::move(res)]() mutable { self->send_any(std::move(res)); });
      return;
    }
    auto* small = std::get_if<StringResponse>(&res);
    if (small && small->body().size() <= kDirectAnswerBytes) {
      auto pending = std::make_shared<PendingAnswer>(std::move(*small));
      beast::error_code ec;
      SocketWriter writer{answer_fd_};
      while (!ec && !pending->serializer.is_done()) http::write_some(writer, pending->serializer, ec);
      if (ec != net::error::would_block) return answer_done(ec);
      net::post(executor_, [self, pending] {
        http::async_write(self->stream_, pending->serializer,
                          [self, pending](beast::error_code e, std::size_t) { self->answer_done(e); });
      });
      return;
    }
    net::post(executor_, [self, res = std::move(res)]() mutable {
      std::visit(
          [&self](auto&& r) {
            auto sp = std::make_shared<std::decay_t<decltype(r)>>(std::move(r));
            http::async_write(self->stream_, *sp, [self, sp](beast::error_code e, std::size_t) { self->answer_done(e); });
          },
          std::move(res));
    });
  }

  // The command's answer is out (or could not be written), on whichever thread wrote
  // it; the next request is read once it has arrived.
  //
  // While an answer is out, the connection's thread holds the session through its wait
  // or read, or has left the next request to this: the session never ends on the
  // writer's thread, away from the sockets' own.
  void answer_done(beast::error_code ec) {
    idle_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    const Turn was = turn_.exchange(Turn::Idle, std::memory_order_acq_rel);
    if (ec) log_failure(ec, "write");
    if (was == Turn::AnsweringNextWaits) {
      net::post(executor_, [self = shared_from_this(), ec] {
        if (!ec) self->on_header(self->held_header_ec_, 0);
      });
    }
  }

  // Waits, without reading, until the page sends its next request (or closes).
  void await_next_request() {
    awaiting_request_ = true;
    arm_idle_timer();
    auto self = shared_from_this();
    if (buffer_.size() != 0) {
      // Already here, read with the one before it (pipelining).
      net::post(executor_, [self] { self->on_next_request({}); });
      return;
    }
    stream_.socket().async_wait(tcp::socket::wait_read, [self](beast::error_code ec) { self->on_next_request(ec); });
  }

  void on_next_request(beast::error_code ec) {
    if (ec) return header_arrived(ec);
    read_arrived_request();
  }

  // The page answers back as soon as the answer reaches it, often while the thread
  // that wrote it is still returning from the write: a moment's wait here saves that
  // thread waking this one.
  void wait_briefly_for_answer() const {
    const auto until = Clock::now() + kAnswerWait;
    do {
      for (int i = 0; i < 64; ++i) {
        if (turn_.load(std::memory_order_acquire) == Turn::Idle) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
    } while (Clock::now() < until);
  }

  Clock::time_point idle_since() const {
    return Clock::time_point(Clock::duration(idle_since_.load(std::memory_order_relaxed)));
  }

  // One timer per connection, started when it first idles and again each time it
  // fires: requests only move the idle start, so the connection is closed between
  // kIdleDeadline and kIdleDeadline + kIdleRecheck after its last answer.
  void arm_idle_timer() {
    if (idle_timer_armed_) return;
    idle_timer_armed_ = true;
    idle_timer_.expires_at(idle_since() + kIdleDeadline);
    idle_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      if (auto self = weak.lock()) self->on_idle_timer(ec);
    });
  }

  void on_idle_timer(beast::error_code ec) {
    idle_timer_armed_ = false;
    if (ec) return;  // the session is ending
    const bool pending = turn_.load(std::memory_order_acquire) != Turn::Idle;
    const Clock::time_point since = idle_since();
    const auto now = Clock::now();
    if (awaiting_request_ && !pending && now - since >= kIdleDeadline) {
      beast::error_code ignored;
      stream_.socket().close(ignored);
      return;
    }
    idle_timer_armed_ = true;
    idle_timer_.expires_at(awaiting_request_ && !pending ? since + kIdleDeadline : now + kIdleRecheck);
    idle_timer_.async_wait([weak = weak_from_this()](beast::error_code e) {
      if (auto self = weak.lock()) self->on_idle_timer(e);
    });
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
    if (ec) return log_failure(ec, "write");
    if (close) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      if (draining_) drain();
      return;
    }
    idle_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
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

  // An answer with the serializer that has written part of it.
  struct PendingAnswer {
    explicit PendingAnswer(StringResponse m) : message(std::move(m)), serializer(message) {}
    StringResponse message;
    http::response_serializer<http::string_body> serializer;
  };

  // The connection's thread only, unless said otherwise.
  beast::tcp_stream stream_;
  const beast::tcp_stream::executor_type executor_;  // immutable: any thread posts here
  net::steady_timer idle_timer_;
  bool idle_timer_armed_ = false;
  bool awaiting_request_ = false;  // between requests: waiting for one, or reading its headers
  bool idle_timed_read_ = false;   // this request's headers are read under the idle timer
  int answer_fd_ = -1;  // the socket, for the thread that writes a command's answer (set before the command runs)
  beast::flat_buffer buffer_;
  ServerContext& ctx_;
  bool draining_ = false;
  std::shared_ptr<IdleConnections> idle_;
  std::uint64_t idle_id_ = 0;
  const AccessPolicy policy_;
  bool authenticated_ = false;  // a request on this connection passed the gate
  AccessVerdict verdict_ = AccessVerdict::Forbidden;  // the current request's, from its headers
  std::size_t direct_length_ = 0;
  std::size_t drained_ = 0;
  // Only a refused oversized body is drained: the buffer is made then, not carried
  // by every connection.
  std::unique_ptr<std::array<char, 65536>> drain_buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<HttpRequest> direct_request_;  // the request whose body read_body_directly fills

  // Shared with the thread that writes a command's answer. Idle: the connection's
  // thread reads and writes. Answering: a command's answer is not out yet; its writer
  // alone writes, this thread only waits for and reads the next request's headers.
  // AnsweringNextWaits: those headers came first; the writer, once done, hands them
  // back to this thread (answer_done).
  enum class Turn : std::uint8_t { Idle, Answering, AnsweringNextWaits };
  std::atomic<Turn> turn_{Turn::Idle};
  // When the last answer went out (steady clock ticks), stored before turn_ goes Idle.
  std::atomic<Clock::rep> idle_since_{Clock::now().time_since_epoch().count()};
  beast::error_code held_header_ec_;  // how the headers of the request that waits its turn were read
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

  Status bind(std::uint16_t port) {
    beast::error_code ec;
    const tcp::endpoint ep{net::ip::make_address("127.0.0.1"), port};
    acceptor_.open(ep.protocol(), ec);
    if (ec) return fail("open: " + ec.message());
    acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    acceptor_.bind(ep, ec);
    if (ec) {
      beast::error_code ignored;
      acceptor_.close(ignored);
      return fail("bind: " + ec.message());
    }
    acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return fail("listen: " + ec.message());
    ctx_.port = acceptor_.local_endpoint().port();
    return done();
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
      log_failure(ec, "accept");
    } else {
      // Answers go out as they are written, never held back for the page's next packet.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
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

Status Server::start() {
  ios_.clear();
  for (int i = 0; i < kServerThreads; ++i) ios_.push_back(std::make_unique<net::io_context>(1));
  auto listener = std::make_shared<Listener>(ios_, context_);
  Status bound = done();
  if (options_.port != 0) {
    bound = listener->bind(options_.port);
  } else {
    // A stable default port keeps the pages' local storage; a free one when taken.
    bound = listener->bind(options_.default_port);
    if (!bound) {
      listener = std::make_shared<Listener>(ios_, context_);
      bound = listener->bind(0);
    }
  }
  if (!bound) return fail("Failed to start the local server: " + bound.error());
  listener->run();
  listener_ = listener;
  for (auto& io : ios_) {
    threads_.emplace_back([&io = *io] {
      prefer_quick_wakeups();  // a request waits on this thread's wake-up
      auto busy = net::make_work_guard(io);  // a context with no connection yet keeps its thread
      io.run();
    });
  }
  LOG_INFO("[SHELL] Serving on http://127.0.0.1:{}", context_.port);
  return done();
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
