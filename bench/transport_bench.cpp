// The transport's costs: a small command's round trip over loopback, large raw
// bodies through the server, and decoding 1 MiB byte-list arguments as JSON number
// arrays versus out-of-band multipart. The round trip against a minimal Beast server,
// with the real core process, is bench/transport_pairs.py.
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
