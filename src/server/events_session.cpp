#include "server/events_session.h"

#include "app/event_hub.h"
#include "base/json_depth.h"
#include "base/log_text.h"
#include "base/url_codec.h"
#include "base/logger.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vantelor {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr std::size_t kQueueCapBytes = 16u << 20;
// All listeners together: many silent ones would otherwise hold the per-listener
// cap each.
constexpr std::size_t kTotalQueueCapBytes = 64u << 20;

class EventsSession;

// The bytes every events socket holds unsent, shared by the sockets of all the
// server's threads. Past the total bound the socket holding the most goes first:
// the page that keeps up holds little and stays.
class QueuedEventBytes {
 public:
  // Counts `bytes` more for `session`; the sockets to close to get back under the
  // bound (the session itself among them when it holds the most).
  std::vector<std::weak_ptr<EventsSession>> add(const std::shared_ptr<EventsSession>& session, std::size_t bytes) {
    std::vector<std::weak_ptr<EventsSession>> closing;
    std::lock_guard lock(mutex_);
    auto& entry = held_[session.get()];
    entry.session = session;
    entry.bytes += bytes;
    total_ += bytes;
    while (total_ > kTotalQueueCapBytes && !held_.empty()) {
      auto most = std::max_element(held_.begin(), held_.end(),
                                   [](const auto& a, const auto& b) { return a.second.bytes < b.second.bytes; });
      total_ -= most->second.bytes;
      closing.push_back(most->second.session);
      held_.erase(most);
    }
    return closing;
  }
  void written(const EventsSession* session, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(session);
    if (it == held_.end()) return;
    it->second.bytes -= bytes;
    total_ -= bytes;
  }
  void forget(const EventsSession* session) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(session);
    if (it == held_.end()) return;
    total_ -= it->second.bytes;
    held_.erase(it);
  }

 private:
  struct Held {
    std::weak_ptr<EventsSession> session;
    std::size_t bytes = 0;
  };
  std::mutex mutex_;
  std::map<const EventsSession*, Held> held_;  // guarded by mutex_, as total_
  std::size_t total_ = 0;
};

QueuedEventBytes& queued_event_bytes() {
  static QueuedEventBytes bytes;
  return bytes;
}

// Events sockets live as long as their pages, so unlike other connections they
// are never shed for room: without a bound of their own they could take every
// descriptor, and no command could be answered.
std::atomic<std::size_t> open_events_sockets{0};

// The process's descriptor limit as it is now (it can be lowered from outside).
std::size_t descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1u << 20;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// Thousands of closed sockets leave their buffers free but mapped, where the
// allocator keeps them. A while after a run of closes the free memory goes back
// to the system, once for the whole run rather than once a socket.
constexpr std::chrono::milliseconds kTrimDelay{500};
std::atomic<bool> trim_pending{false};

void release_memory_soon(const net::any_io_executor& executor) {
  if (trim_pending.exchange(true)) return;
  auto timer = std::make_shared<net::steady_timer>(executor, kTrimDelay);
  timer->async_wait([timer](beast::error_code) {
    trim_pending = false;
    ::malloc_trim(0);
  });
}

std::string label_from_target(std::string_view target) {
  const auto raw = query_param(target, "label");
  return raw ? percent_decode_lenient(*raw) : std::string();
}

class EventsSession : public EventSink, public std::enable_shared_from_this<EventsSession> {
 public:
  EventsSession(net::ip::tcp::socket&& socket, EventHub& hub, std::string label, EventsSocketSlot slot)
      : ws_(std::move(socket)), hub_(hub), label_(std::move(label)), slot_(std::move(slot)) {}
  ~EventsSession() override {
    hub_.leave(this);
    queued_event_bytes().forget(this);
    release_memory_soon(ws_.get_executor());
  }

  void run(HttpRequest req) {
    // A page that only listens sends nothing for minutes. Pings, which the browser
    // answers, keep its channel open past the idle limit; without them the channel
    // closes every five quiet minutes and the events sent before the page has
    // reconnected are lost.
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(1 << 20);
    ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
  }

  const std::string& window_label() const override { return label_; }

  void send_text(std::string text) override {
    net::post(ws_.get_executor(), [self = shared_from_this(), t = std::move(text)]() mutable {
      if (self->dropped_) return;
      if (self->queued_bytes_ + t.size() > kQueueCapBytes) {
        return self->drop_slow_listener("it fell " + std::to_string(self->queued_bytes_) + " bytes behind");
      }
      bool self_closed = false;
      for (auto& weak : queued_event_bytes().add(self, t.size())) {
        auto closing = weak.lock();
        if (closing == self) {
          self_closed = true;
        } else if (closing) {
          closing->close_for_total();
        }
      }
      if (self_closed) return self->drop_slow_listener(self->total_bound_text(t.size()));
      self->queued_bytes_ += t.size();
      self->queue_.push_back(std::move(t));
      if (self->queue_.size() == 1) self->write_next();
    });
  }

 private:
  void on_accept(beast::error_code ec) {
    if (ec) return;
    hub_.join(shared_from_this());
    read_next();
  }

  void read_next() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec) return;
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (!json_depth_within(text)) {
      // Delivering it would serialise it again for every listener.
      LOG_WARN("[SHELL] Closing an events socket: its frame nests deeper than {} levels", kMaxJsonDepth);
      ws_.async_close(websocket::close_reason(websocket::close_code::policy_error, "event nests too deeply"),
                      [self = shared_from_this()](beast::error_code) {});
      return;
    }
    Json msg = Json::parse(text, nullptr, false);
    if (msg.is_object() && msg.value("type", "") == "emit" && msg.contains("event") && msg["event"].is_string()) {
      hub_.deliver_from_page(msg["event"].get<std::string>(), msg.value("payload", Json()), label_);
    }
    read_next();
  }

  // Asked from another socket's strand: closed on its own.
  void close_for_total() {
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      if (!self->dropped_) self->drop_slow_listener(self->total_bound_text(0));
    });
  }

  std::string total_bound_text(std::size_t arriving) const {
    return "it held the most (" + std::to_string(queued_bytes_ + arriving) +
           " bytes) while all listeners together held more than " + std::to_string(kTotalQueueCapBytes) + " bytes";
  }

  // A page that stops reading would otherwise hold every event sent since. Its
  // socket is closed instead; the page reconnects and the others keep flowing.
  void drop_slow_listener(const std::string& why) {
    dropped_ = true;
    LOG_WARN("[SHELL] Closing the events socket of window {}: {}", log_text(label_), why);
    hub_.leave(this);
    queued_event_bytes().forget(this);
    queue_.clear();
    queued_bytes_ = 0;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void write_next() {
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || self->dropped_) return;
      self->queued_bytes_ -= self->queue_.front().size();
      queued_event_bytes().written(self.get(), self->queue_.front().size());
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->write_next();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  EventHub& hub_;
  std::string label_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;  // session strand only, as the two below
  std::size_t queued_bytes_ = 0;
  bool dropped_ = false;
  EventsSocketSlot slot_;
};

}  // namespace

std::size_t events_socket_limit(std::size_t descriptors) {
  return std::clamp<std::size_t>(descriptors / 4, 16, 4096);
}

EventsSocketSlot::EventsSocketSlot(EventsSocketSlot&& o) noexcept : held_(std::exchange(o.held_, false)) {}

EventsSocketSlot::~EventsSocketSlot() {
  if (held_) open_events_sockets.fetch_sub(1);
}

std::optional<EventsSocketSlot> EventsSocketSlot::take() {
  const std::size_t limit = events_socket_limit(descriptor_limit());
  std::size_t open = open_events_sockets.load();
  do {
    if (open >= limit) {
      static std::atomic<std::int64_t> last_notice{-1000};
      const std::int64_t now =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (std::int64_t was = last_notice.load(); now - was >= 10 && last_notice.compare_exchange_strong(was, now)) {
        LOG_WARN("[SHELL] Refusing an events socket: {} are open, the most this process's descriptors allow", open);
      }
      return std::nullopt;
    }
  } while (!open_events_sockets.compare_exchange_weak(open, open + 1));
  EventsSocketSlot slot;
  slot.held_ = true;
  return slot;
}

void start_events_session(net::ip::tcp::socket socket, HttpRequest req, EventHub& hub, EventsSocketSlot slot) {
  auto session = std::make_shared<EventsSession>(std::move(socket), hub, label_from_target(req.target()),
                                                 std::move(slot));
  session->run(std::move(req));
}

}  // namespace vantelor
