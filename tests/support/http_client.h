#pragma once
// A small blocking HTTP and WebSocket client for tests that talk to the real core
// over its loopback transport. Header-only so any test file can include it.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace vantelor::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::ordered_json;

struct ClientReply {
  int status = 0;  // 0: no connection
  std::string body;
  Json json() const { return Json::parse(body, nullptr, false); }
};

struct HttpTarget {
  std::uint16_t port = 0;
  std::string token;
};

inline ClientReply http_request(const HttpTarget& to, http::verb method, const std::string& target,
                              const std::string& body = {}, const std::string& window_label = {},
                              const std::string& content_type = "application/json") {
  ClientReply reply;
  try {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(30));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), to.port));
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(to.port));
    if (!to.token.empty()) req.set("X-Vantelor-Token", to.token);
    if (!window_label.empty()) req.set("X-Vantelor-Window", window_label);
    if (!body.empty()) req.set(http::field::content_type, content_type);
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    reply.status = static_cast<int>(res.result_int());
    reply.body = res.body();
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  } catch (const std::exception&) {
    reply.status = 0;
  }
  return reply;
}

// POST /ipc/<command> with a JSON body.
inline ClientReply invoke(const HttpTarget& to, const std::string& command, const Json& args = Json::object(),
                        const std::string& window_label = {}) {
  return http_request(to, http::verb::post, "/ipc/" + command, args.dump(), window_label);
}

// The /events WebSocket of one window.
class EventsClient {
 public:
  EventsClient(const HttpTarget& to, const std::string& label) : ws_(io_) {
    tcp::resolver resolver(io_);
    net::connect(beast::get_lowest_layer(ws_), resolver.resolve("127.0.0.1", std::to_string(to.port)));
    ws_.set_option(beast::websocket::stream_base::decorator([token = to.token](beast::websocket::request_type& r) {
      r.set("X-Vantelor-Token", token);
    }));
    ws_.handshake("127.0.0.1:" + std::to_string(to.port), "/events?label=" + label);
  }

  // The next event named `name` within the timeout, as {"event", "payload"}.
  std::optional<Json> wait_for(const std::string& name, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      beast::flat_buffer buffer;
      beast::error_code ec;
      bool done = false;
      ws_.async_read(buffer, [&](beast::error_code e, std::size_t) {
        ec = e;
        done = true;
      });
      io_.restart();
      io_.run_for(deadline - std::chrono::steady_clock::now());
      if (!done) {
        beast::get_lowest_layer(ws_).cancel();
        io_.restart();
        io_.run();
        return std::nullopt;
      }
      if (ec) return std::nullopt;
      Json msg = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
      if (msg.is_object() && msg.value("event", "") == name) return msg;
    }
    return std::nullopt;
  }

 private:
  net::io_context io_;
  beast::websocket::stream<tcp::socket> ws_;
};

}  // namespace vantelor::test
