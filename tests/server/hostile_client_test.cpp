// Callers that try to exhaust or crash the core over its transport: it must keep
// answering the page's commands.
#include "server/events_session.h"
#include "support/core_process.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace vantelor::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Json = nlohmann::ordered_json;

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Sends raw bytes and reads one answer, or gives up after `limit`.
struct RawReply {
  int status = 0;  // 0: no answer
  std::map<std::string, std::string> headers;
};
RawReply raw_exchange(std::uint16_t port, const std::string& bytes,
                      std::chrono::seconds limit = std::chrono::seconds(5)) {
  RawReply out;
  try {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(limit);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    net::write(stream.socket(), net::buffer(bytes));
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    stream.expires_after(limit);
    http::read(stream, buf, res);
    out.status = static_cast<int>(res.result_int());
    for (const auto& f : res) out.headers[std::string(f.name_string())] = std::string(f.value());
  } catch (const std::exception&) {
  }
  return out;
}

using EventsSocket = websocket::stream<tcp::socket>;
std::unique_ptr<EventsSocket> open_events(net::io_context& io, const CoreProcess& core, const std::string& label) {
  auto ws = std::make_unique<EventsSocket>(io);
  ws->next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), core.port()));
  ws->set_option(websocket::stream_base::decorator(
      [token = core.token()](websocket::request_type& r) { r.set("X-Vantelor-Token", token); }));
  ws->handshake("127.0.0.1:" + std::to_string(core.port()), "/events?label=" + label);
  ws->read_message_max(64u << 20);
  return ws;
}

// A window that reads every event on a thread of its own, until one named `last`.
struct ReadingWindow {
  ReadingWindow(net::io_context& io, const CoreProcess& core, std::string last)
      : socket(open_events(io, core, "reader")), thread([this, last = std::move(last)] {
          beast::flat_buffer buffer;
          beast::error_code ec;
          while (!done) {
            socket->read(buffer, ec);
            if (ec) break;
            const std::string text = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            if (text.find(last) != std::string::npos) done = true;
            ++seen;
          }
        }) {}
  ~ReadingWindow() { join(); }
  void join() {
    if (thread.joinable()) thread.join();
  }
  std::atomic<bool> done{false};
  std::atomic<int> seen{0};
  std::unique_ptr<EventsSocket> socket;
  std::thread thread;
};

class HostileClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { core_ = new CoreProcess(); }
  static void TearDownTestSuite() {
    delete core_;
    core_ = nullptr;
  }
  void TearDown() override { EXPECT_EQ(core_->invoke("get_displays").status, 200) << core_->log(); }
  static CoreProcess* core_;
};
CoreProcess* HostileClient::core_ = nullptr;

TEST_F(HostileClient, DeeplyNestedJsonIsRefusedNotRecursedInto) {
  ASSERT_TRUE(core_->started()) << core_->log();
  HttpCall command{"POST", "/ipc/get_displays", nested_arrays(50'000), {{"Content-Type", "application/json"}}};
  const HttpReply refused = core_->request(command);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.json().get<std::string>().find("nests deeper than"), std::string::npos);
  // Depth that any record really has still passes, brackets inside strings do not count.
  command.body = R"({"a":[[[[{"b":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}]]]]})";
  EXPECT_EQ(core_->request(command).status, 200);

  net::io_context io;
  auto ws = open_events(io, *core_, "main");
  ws->write(net::buffer(R"({"type":"emit","event":"x:deep","payload":)" + nested_arrays(50'000) + "}"));
  beast::flat_buffer buffer;
  beast::error_code ec;
  ws->read(buffer, ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(ws->reason().code, websocket::close_code::policy_error);
}

TEST_F(HostileClient, CallersAreCheckedOnTheirHeadersBeforeAnyBodyIsRead) {
  // Announces 60 MiB and sends none of it: the answer comes without the body.
  const std::string port = std::to_string(core_->port());
  const std::string wrong_host = "POST /ipc/write_file HTTP/1.1\r\nHost: evil.example\r\n"
                                 "Content-Type: application/octet-stream\r\nContent-Length: 62914560\r\n\r\n";
  EXPECT_EQ(raw_exchange(core_->port(), wrong_host).status, 403);
  const std::string no_token = "POST /ipc/write_file HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                               "\r\nContent-Type: application/octet-stream\r\nContent-Length: 62914560\r\n\r\n";
  EXPECT_EQ(raw_exchange(core_->port(), no_token).status, 403);
  const std::string too_large = "POST /ipc/write_file HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                "\r\nX-Vantelor-Token: " + core_->token() +
                                "\r\nContent-Type: application/octet-stream\r\nContent-Length: 99999999999\r\n\r\n";
  EXPECT_EQ(raw_exchange(core_->port(), too_large).status, 413);
}

// Texts a page sends that are logged as they came: a line feed in them must not
// start a log line of the page's making.
TEST_F(HostileClient, PageTextsCannotForgeLogLines) {
  const std::string forged = "x\n2026-12-16 00:00:00.000 [ERROR] FORGED by the page";
  core_->invoke("rename_recording", {{"recordingId", "hostile-rename"}, {"newName", forged}});
  core_->invoke("save_webcam_blob", {{"recordingId", "hostile-webcam"}, {"mimeType", forged}, {"totalBytes", 1}});
  ASSERT_TRUE(core_->wait_for_log("Renaming recording hostile-rename to x\\n2026"));
  ASSERT_TRUE(core_->wait_for_log("recording hostile-webcam, mime_type: x\\n2026"));
  std::istringstream log(core_->log());
  for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("2026-12-16 00:00:00.000", 0), 0u) << line;
}

TEST_F(HostileClient, MalformedHeadersGetAnAnswer) {
  const std::string port = std::to_string(core_->port());
  const std::string host = "Host: 127.0.0.1:" + port + "\r\n";
  const std::string token = "X-Vantelor-Token: " + core_->token() + "\r\n";
  const std::string origin = "Origin: http://127.0.0.1:" + port + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  for (const Case& c : {
           Case{"oversized header block",
                "GET / HTTP/1.1\r\n" + host + token + "X-Pad: " + std::string(70'000, 'a') + "\r\n\r\n", 431},
           Case{"second Host header", "GET / HTTP/1.1\r\n" + host + "Host: evil.example\r\n" + token + "\r\n", 403},
           Case{"second Host header, ours both times", "GET / HTTP/1.1\r\n" + host + host + token + "\r\n", 403},
           Case{"second Origin header", "GET / HTTP/1.1\r\n" + host + origin + "Origin: http://evil.example\r\n" + token + "\r\n", 403},
           Case{"foreign Origin first", "GET / HTTP/1.1\r\n" + host + "Origin: http://evil.example\r\n" + origin + token + "\r\n", 403},
           Case{"second Origin header, ours both times", "GET / HTTP/1.1\r\n" + host + origin + origin + token + "\r\n", 403},
           Case{"second Origin on a command", "POST /ipc/get_displays HTTP/1.1\r\n" + host + origin + "Origin: null\r\n" + token + "Content-Length: 2\r\n\r\n{}", 403},
           Case{"one Origin of ours", "GET / HTTP/1.1\r\n" + host + origin + token + "\r\n", 200},
       }) {
    EXPECT_EQ(raw_exchange(core_->port(), c.request).status, c.status) << c.what;
  }
}

TEST_F(HostileClient, TheBootstrapRedirectStaysOnOurOrigin) {
  const std::string param = "vantelor_token=" + core_->token();
  struct Case {
    std::string target;
    std::string location;
  };
  for (const Case& c : {Case{"//evil.example/?" + param, "/"}, Case{"/\\evil.example/?" + param, "/"},
                        Case{"/editor-v2.html?" + param + "&a=1", "/editor-v2.html?a=1"}}) {
    HttpCall call{"GET", c.target, "", {}, false, true};
    const HttpReply reply = core_->request(call);
    EXPECT_EQ(reply.status, 302) << c.target;
    EXPECT_EQ(reply.headers.count("location") ? reply.headers.at("location") : "", c.location) << c.target;
  }
}

TEST_F(HostileClient, AListenerThatStopsReadingIsClosedAndTheOthersKeepFlowing) {
  net::io_context io;
  auto stalled = open_events(io, *core_, "stalled");
  ReadingWindow reader(io, *core_, "x:last");
  std::atomic<int>& seen = reader.seen;
  std::atomic<bool>& done = reader.done;
  // The stalled socket sends and never reads what the core echoes back to it.
  const std::string payload(60'000, 'p');
  constexpr int kFrames = 600;  // 36 MB, far over what one listener may fall behind
  beast::error_code ec;
  int sent = 0;
  for (int i = 0; i < kFrames && !ec; ++i) {
    // Paced by the reading window, so only the stalled one falls behind.
    wait_until([&] { return seen.load() >= i - 20 || done.load(); }, std::chrono::seconds(10));
    stalled->write(net::buffer(R"({"type":"emit","event":"x:flood","payload":")" + payload + "\"}"), ec);
    if (!ec) ++sent;
  }
  // Cut off once it held too much: its own sends then fail too.
  EXPECT_LT(sent, kFrames);
  // The reading window gets everything, the last frame included.
  auto sender = open_events(io, *core_, "sender");
  sender->write(net::buffer(R"({"type":"emit","event":"x:last","payload":1})"));
  reader.join();
  EXPECT_TRUE(done.load());

  // The stalled one was cut off before it could hold every frame.
  int received = 0;
  beast::flat_buffer buffer;
  while (received <= kFrames) {
    stalled->read(buffer, ec);
    if (ec) break;
    buffer.consume(buffer.size());
    ++received;
  }
  EXPECT_TRUE(ec) << "received " << received;
  EXPECT_LT(received, seen.load() - 1);  // fewer than the reading window got
}

TEST_F(HostileClient, SilentListenersTogetherHoldABoundedShare) {
  // Six silent windows could each fall behind by the per-listener cap before any of
  // them is closed; all together they may hold less than that.
  net::io_context io;
  std::vector<std::unique_ptr<EventsSocket>> silent;
  for (int i = 0; i < 6; ++i) silent.push_back(open_events(io, *core_, "silent-" + std::to_string(i)));
  ReadingWindow reader(io, *core_, "x:end");
  const std::string payload(60'000, 's');
  const std::string bound = "while all listeners together held more than";
  beast::error_code ec;
  for (int i = 0; i < 1500 && !ec && core_->log().find(bound) == std::string::npos; ++i) {
    wait_until([&] { return reader.seen.load() >= i - 20 || reader.done.load(); }, std::chrono::seconds(10));
    silent[0]->write(net::buffer(R"({"type":"emit","event":"x:many","payload":")" + payload + "\"}"), ec);
  }
  EXPECT_NE(core_->log().find(bound), std::string::npos) << core_->log().substr(0, 4000);
  auto sender = open_events(io, *core_, "sender");
  sender->write(net::buffer(R"({"type":"emit","event":"x:end","payload":1})"));
  reader.join();
  EXPECT_TRUE(reader.done.load());
}

// Connections that never send a byte.
std::vector<tcp::socket> idle_connections(net::io_context& io, const CoreProcess& core, int count) {
  std::vector<tcp::socket> idle;
  for (int i = 0; i < count; ++i) {
    tcp::socket s(io);
    beast::error_code ec;
    s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), core.port()), ec);
    if (!ec) idle.push_back(std::move(s));
  }
  return idle;
}

// Runs a core allowed few descriptors, then holds more idle connections than it
// has: the page's command must still be answered.
TEST(HostileClientDescriptors, AnIdleFloodCostsItsOwnConnectionsNotThePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's own checks open descriptors (to read memory maps, to symbolize);
  // in a core that has none left they fail and report errors that are not there.
  GTEST_SKIP() << "a sanitized core cannot run out of descriptors and still check itself";
#endif
  CoreProcess core;
  ASSERT_TRUE(core.started()) << core.log();
  // Both of the running core's limits lowered: it cannot raise its own again, as
  // it does at start with a low soft one.
  const rlimit low{256, 256};
  ASSERT_EQ(prlimit(core.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  net::io_context io;
  const std::vector<tcp::socket> idle = idle_connections(io, core, 400);
  ASSERT_TRUE(core.wait_for_log("Out of file descriptors")) << core.log().substr(0, 4000);
  // Shedding races the flood's own connections; the page's call gets through.
  EXPECT_TRUE(wait_until([&] { return core.invoke("get_displays").status == 200; }, std::chrono::seconds(10)))
      << core.log().substr(0, 6000);
  // Noticed once per interval, not once per failed accept.
  const std::string log = core.log();
  std::size_t notices = 0;
  for (std::size_t at = 0; (at = log.find("Out of file descriptors", at)) != std::string::npos; ++at) ++notices;
  EXPECT_LE(notices, 3u);
}

// Events sockets stay open as long as their pages: a caller holding many must not
// take the descriptors the commands need, and the ones it closes are given back.
TEST(HostileClientDescriptors, EventsSocketsLeaveDescriptorsForCommands) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized core cannot run out of descriptors and still check itself";
#endif
  CoreProcess core;
  ASSERT_TRUE(core.started()) << core.log();
  const rlimit low{1024, 1024};
  ASSERT_EQ(prlimit(core.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  net::io_context io;
  std::vector<std::unique_ptr<EventsSocket>> open;
  int refused = 0;
  for (int i = 0; i < 1100; ++i) {
    try {
      open.push_back(open_events(io, core, "many-" + std::to_string(i)));
    } catch (const beast::system_error&) {
      ++refused;
    }
  }
  EXPECT_EQ(open.size(), events_socket_limit(1024)) << core.log().substr(0, 4000);
  EXPECT_EQ(refused, 1100 - static_cast<int>(open.size()));
  // The refusal is an answer, not a dropped connection.
  const std::string upgrade = "GET /events?label=one-more HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(core.port()) +
                              "\r\nX-Vantelor-Token: " + core.token() +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
  EXPECT_EQ(raw_exchange(core.port(), upgrade).status, 503);
  EXPECT_EQ(core.invoke("get_displays").status, 200) << core.log().substr(0, 4000);
  EXPECT_NE(core.log().find("Refusing an events socket"), std::string::npos);

  // Closed, their places are free again.
  open.clear();
  EXPECT_TRUE(wait_until(
      [&] {
        try {
          open.push_back(open_events(io, core, "again"));
          return true;
        } catch (const beast::system_error&) {
          return false;
        }
      },
      std::chrono::seconds(10)));
  EXPECT_EQ(core.invoke("get_displays").status, 200);
}

// The usual soft limit is far below the hard one: the core takes the hard one at
// start, so the same idle flood never runs it out of descriptors.
TEST(HostileClientDescriptors, ALowSoftLimitIsRaisedToTheHardOne) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_GT(saved.rlim_max, 1024u) << "needs a hard limit above the idle flood";
  rlimit low = saved;
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  CoreProcess core;  // inherits the low soft limit
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(core.started()) << core.log();
  rlimit seen{};
  ASSERT_EQ(prlimit(core.pid(), RLIMIT_NOFILE, nullptr, &seen), 0);
  EXPECT_EQ(seen.rlim_cur, saved.rlim_max);
  EXPECT_EQ(seen.rlim_max, saved.rlim_max);

  net::io_context io;
  const std::vector<tcp::socket> idle = idle_connections(io, core, 400);
  EXPECT_EQ(core.invoke("get_displays").status, 200);
  EXPECT_EQ(core.log().find("Out of file descriptors"), std::string::npos);
}

}  // namespace
}  // namespace vantelor::test
