// The transport's costs: a small command's round trip over loopback, large raw
// bodies through the server, and decoding 1 MiB byte-list arguments as JSON number
// arrays versus out-of-band multipart.
#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "config/app_paths.h"
#include "platform/platform.h"
#include "commands/commands.h"
#include "commands/dispatcher.h"
#include "server/ipc_codec.h"
#include "server/server.h"

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <optional>
#include <random>
#include <thread>

namespace vantelor {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;

class NoPages final : public PageRoutes {
 public:
  HttpResponse serve_page(const HttpRequest& req) override { return text_response(req, http::status::not_found, ""); }
  HttpResponse serve_asset(const HttpRequest& req, std::string_view) override {
    return text_response(req, http::status::not_found, "");
  }
};

// A core without windows: state, runtime with its event loop on a thread, server.
struct BenchCore {
  AppState state{"/tmp/vantelor-bench"};
  EventHub events;
  Platform platform = make_platform({PlatformKind::Synthetic, ShellKind::Headless});
  AppPaths paths{};
  Runtime runtime;
  App app{state, events, platform, paths, runtime, {}};
  CommandTable table;
  Dispatcher dispatcher{table, app};
  NoPages pages;
  Server server{dispatcher, events, pages, ServerOptions{0, 0, "benchtoken", 64u << 20}};
  std::thread loop;

  explicit BenchCore(CommandTable commands = build_command_table()) : table(std::move(commands)) {
    server.start();
    loop = std::thread([this] { runtime.run_event_loop(); });
  }
  ~BenchCore() {
    runtime.request_exit(0);
    loop.join();
    server.stop();
  }
};

Bytes random_bytes(std::size_t n) {
  std::mt19937 rng(7);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

void BM_RoundTrip(benchmark::State& st) {
  BenchCore core;
  net::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), core.server.port()));
  http::request<http::string_body> req{http::verb::post, "/ipc/get_displays", 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(core.server.port()));
  req.set("X-Vantelor-Token", "benchtoken");
  req.set(http::field::content_type, "application/json");
  req.body() = "{}";
  req.prepare_payload();
  std::vector<double> us;
  beast::flat_buffer buf;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buf, res);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  st.counters["median_us"] = us[us.size() / 2];
  st.counters["p99_us"] = us[us.size() * 99 / 100];
}
BENCHMARK(BM_RoundTrip)->Iterations(5000);

// The reference: the smallest Beast server that answers the same request with the
// same body, one thread, nothing between the parser and the write.
class ReferenceServer {
 public:
  ReferenceServer() : acceptor_(io_, {net::ip::make_address("127.0.0.1"), 0}) {
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ReferenceServer() {
    io_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(net::ip::tcp::socket s) : stream(std::move(s)) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::response<http::string_body> res;
    void read() {
      req = {};
      http::async_read(stream, buffer, req, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (!ec) self->answer();
      });
    }
    void answer() {
      res = {http::status::ok, req.version()};
      res.set(http::field::content_type, "application/json");
      res.set(http::field::cache_control, "no-store");
      res.keep_alive(req.keep_alive());
      res.body() = "[[0,1920,1080]]";
      res.prepare_payload();
      http::async_write(stream, res, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (!ec) self->read();
      });
    }
  };
  void accept() {
    acceptor_.async_accept([this](beast::error_code ec, net::ip::tcp::socket s) {
      if (!ec) std::make_shared<Session>(std::move(s))->read();
      accept();
    });
  }
  net::io_context io_;
  net::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

// One keep-alive connection sending the small command and timing each round trip.
class SmallCommandClient {
 public:
  explicit SmallCommandClient(std::uint16_t port) : stream_(io_) {
    stream_.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    req_ = {http::verb::post, "/ipc/get_displays", 11};
    req_.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    req_.set("X-Vantelor-Token", "benchtoken");
    req_.set(http::field::content_type, "application/json");
    req_.body() = "{}";
    req_.prepare_payload();
  }
  double round_trip_us() {
    const auto t0 = std::chrono::steady_clock::now();
    http::write(stream_, req_);
    http::response<http::string_body> res;
    http::read(stream_, buf_, res);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  net::io_context io_;
  beast::tcp_stream stream_;
  http::request<http::string_body> req_;
  beast::flat_buffer buf_;
};

double at(std::vector<double>& v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
}

// The core against the reference, interleaved request by request (which goes first
// alternates), so both see the same load from the rest of the machine. Each round
// is 2000 pairs; the counters are min / median / max over the rounds.
void BM_RoundTripVsReference(benchmark::State& st) {
  BenchCore core;
  ReferenceServer reference;
  SmallCommandClient to_core(core.server.port()), to_reference(reference.port());
  constexpr int kPairs = 2000;
  for (int i = 0; i < 200; ++i) {  // warm both
    to_core.round_trip_us();
    to_reference.round_trip_us();
  }
  std::vector<double> p50_ratio, p99_ratio, core_p50, core_p99, ref_p50, ref_p99;
  for (auto _ : st) {
    std::vector<double> c, r;
    for (int i = 0; i < kPairs; ++i) {
      if (i % 2 == 0) {
        c.push_back(to_core.round_trip_us());
        r.push_back(to_reference.round_trip_us());
      } else {
        r.push_back(to_reference.round_trip_us());
        c.push_back(to_core.round_trip_us());
      }
    }
    core_p50.push_back(at(c, 0.5));
    core_p99.push_back(at(c, 0.99));
    ref_p50.push_back(at(r, 0.5));
    ref_p99.push_back(at(r, 0.99));
    p50_ratio.push_back(core_p50.back() / ref_p50.back());
    p99_ratio.push_back(core_p99.back() / ref_p99.back());
  }
  auto spread = [&](const char* name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    st.counters[std::string(name) + "_min"] = v.front();
    st.counters[std::string(name) + "_med"] = v[v.size() / 2];
    st.counters[std::string(name) + "_max"] = v.back();
  };
  spread("p50_ratio", p50_ratio);
  spread("p99_ratio", p99_ratio);
  spread("core_p50_us", core_p50);
  spread("core_p99_us", core_p99);
  spread("ref_p50_us", ref_p50);
  spread("ref_p99_us", ref_p99);
}
BENCHMARK(BM_RoundTripVsReference)->Iterations(11)->Unit(benchmark::kMillisecond);

// A table with one command that only takes its raw body, so the figure is the
// transport's own: socket, parser, codec and dispatch to the async runtime.
CommandTable body_sink_table() {
  CommandTable t;
  t.add("take_body", CommandKind::AsyncPool, [](CommandCall& c) {
    const auto* raw = std::get_if<RawBody>(&c.request().body);
    return raw ? CommandAnswer::ok(raw->bytes.size()) : CommandAnswer::error("not a raw body");
  });
  return t;
}

// 8 MiB application/octet-stream bodies, the webcam upload's slices. Arg 1: a
// new connection per request, as a page's fetch may do; arg 0: keep-alive.
void BM_RawBodyUpload(benchmark::State& st) {
  BenchCore core(body_sink_table());
  const bool fresh_connection = st.range(0) != 0;
  const Bytes payload = random_bytes(8u << 20);
  http::request<http::string_body> req{http::verb::post, "/ipc/take_body", 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(core.server.port()));
  req.set("X-Vantelor-Token", "benchtoken");
  req.set(http::field::content_type, "application/octet-stream");
  req.body().assign(payload.begin(), payload.end());
  req.prepare_payload();
  const net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), core.server.port());
  net::io_context io;
  std::optional<beast::tcp_stream> stream;
  beast::flat_buffer buf;
  for (auto _ : st) {
    if (!stream || fresh_connection) {
      stream.emplace(io);
      stream->connect(endpoint);
      buf.clear();
    }
    http::write(*stream, req);
    http::response<http::string_body> res;
    http::read(*stream, buf, res);
    if (res.result() != http::status::ok || res.body() != std::to_string(payload.size())) {
      st.SkipWithError("take_body was refused");
      break;
    }
  }
  st.SetBytesProcessed(st.iterations() * payload.size());
}
BENCHMARK(BM_RawBodyUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeBytesJsonArray(benchmark::State& st) {
  const Bytes payload = random_bytes(1 << 20);
  Json body = Json::object();
  body["chunkData"] = payload;
  body["isKeyframe"] = true;
  const std::string text = body.dump();
  for (auto _ : st) {
    HttpRequest req{http::verb::post, "/ipc/write_encoded_chunk", 11};
    req.set(http::field::content_type, "application/json");
    req.body() = text;
    auto decoded = decode_ipc_request(req, "write_encoded_chunk");
    const auto& request = std::get<CommandRequest>(decoded);
    benchmark::DoNotOptimize(decode_value<Bytes>(std::get<Json>(request.body)["chunkData"], &request.buffers));
  }
  st.SetBytesProcessed(st.iterations() * payload.size());
}
BENCHMARK(BM_DecodeBytesJsonArray)->Unit(benchmark::kMillisecond);

void BM_DecodeBytesOutOfBand(benchmark::State& st) {
  const Bytes payload = random_bytes(1 << 20);
  const std::string boundary = "----vantelor7MA4YWxkTrZu0gW";
  std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n" +
                     R"({"chunkData":{"$bytes":0},"isKeyframe":true})" + "\r\n--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"b0\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     std::string(payload.begin(), payload.end()) + "\r\n--" + boundary + "--\r\n";
  for (auto _ : st) {
    HttpRequest req{http::verb::post, "/ipc/write_encoded_chunk", 11};
    req.set(http::field::content_type, "multipart/form-data; boundary=" + boundary);
    req.body() = body;
    auto decoded = decode_ipc_request(req, "write_encoded_chunk");
    const auto& request = std::get<CommandRequest>(decoded);
    benchmark::DoNotOptimize(decode_value<Bytes>(std::get<Json>(request.body)["chunkData"], &request.buffers));
  }
  st.SetBytesProcessed(st.iterations() * payload.size());
}
BENCHMARK(BM_DecodeBytesOutOfBand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantelor
