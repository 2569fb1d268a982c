#include "server/events_session.h"

#include "app/event_hub.h"
#include "base/json_depth.h"
#include "base/log_text.h"
#include "base/url_codec.h"
#include "base/logger.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace vantelor {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr std::size_t kQueueCapBytes = 16u << 20;

std::string label_from_target(std::string_view target) {
  const auto raw = query_param(target, "label");
  return raw ? percent_decode_lenient(*raw) : std::string();
}

class EventsSession : public EventSink, public std::enable_shared_from_this<EventsSession> {
 public:
  EventsSession(net::ip::tcp::socket&& socket, EventHub& hub, std::string label)
      : ws_(std::move(socket)), hub_(hub), label_(std::move(label)) {}
  ~EventsSession() override { hub_.leave(this); }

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
      if (self->queued_bytes_ + t.size() > kQueueCapBytes) return self->drop_slow_listener();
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

  // A page that stops reading would otherwise hold every event sent since. Its
  // socket is closed instead; the page reconnects and the others keep flowing.
  void drop_slow_listener() {
    dropped_ = true;
    LOG_WARN("[SHELL] Closing the events socket of window {}: it fell {} bytes behind",
             log_text(label_), queued_bytes_);
    hub_.leave(this);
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
};

}  // namespace

void start_events_session(net::ip::tcp::socket socket, HttpRequest req, EventHub& hub) {
  auto session = std::make_shared<EventsSession>(std::move(socket), hub, label_from_target(req.target()));
  session->run(std::move(req));
}

}  // namespace vantelor
