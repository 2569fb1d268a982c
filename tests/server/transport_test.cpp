#include "support/core_process.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vantelor::test {
namespace {

using Json = nlohmann::ordered_json;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// One keep-alive connection, written byte by byte as the test says and read one
// answer at a time.
class Connection {
 public:
  explicit Connection(const CoreProcess& core) : core_(core), stream_(io_) {
    stream_.expires_after(std::chrono::seconds(30));
    stream_.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), core.port()));
  }
  // The bytes of a request carrying the token.
  std::string request(const std::string& method, const std::string& target, const std::string& body = "{}") const {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(core_.port()) +
                    "\r\nX-Vantelor-Token: " + core_.token() + "\r\n";
    if (method == "POST") {
      r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
      r += "\r\n";
    }
    return r;
  }
  void send(const std::string& bytes) { net::write(stream_.socket(), net::buffer(bytes)); }
  // Sends the bytes and waits until the core has read them off its socket, so that
  // what follows reaches it as a read of its own.
  void send_and_see_read(const std::string& bytes) {
    send(bytes);
    EXPECT_TRUE(wait_until([&] { return core_receive_queue() == 0; }, std::chrono::seconds(10)));
  }
  // Bytes waiting in the core's end of this connection (/proc/net/tcp), -1 when not found.
  long core_receive_queue() const {
    char ours[16], theirs[16];
    std::snprintf(ours, sizeof ours, "0100007F:%04X", static_cast<unsigned>(core_.port()));
    std::snprintf(theirs, sizeof theirs, "0100007F:%04X",
                  static_cast<unsigned>(stream_.socket().local_endpoint().port()));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      fields >> slot >> local >> remote >> state >> queues;
      if (local == ours && remote == theirs) return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
    return -1;
  }

  http::response<http::string_body> answer() {
    http::response<http::string_body> res;
    stream_.expires_after(std::chrono::seconds(30));
    http::read(stream_, buffer_, res);
    return res;
  }

 private:
  const CoreProcess& core_;
  net::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

class Transport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { core_ = new CoreProcess(); }
  static void TearDownTestSuite() {
    delete core_;
    core_ = nullptr;
  }
  static CoreProcess* core_;
};
CoreProcess* Transport::core_ = nullptr;

TEST_F(Transport, AnswersCommandsAndUnknownNames) {
  ASSERT_TRUE(core_->started()) << core_->log();
  const HttpReply displays = core_->invoke("get_all_displays");
  EXPECT_EQ(displays.status, 200);
  EXPECT_EQ(displays.json(), Json::parse(R"([{"id":1,"x":0,"y":0,"width":1920,"height":1080,"is_main":true,
    "scale_factor":1.0}])"));
  const HttpReply unknown = core_->invoke("exit_apP");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.json(), "Command exit_apP not found");
  const HttpReply rejected = core_->invoke("is_recording_marked_failed");
  EXPECT_EQ(rejected.status, 400);
  EXPECT_EQ(rejected.json(), "invalid args `recordingId` for command `is_recording_marked_failed`: command "
                             "is_recording_marked_failed missing required key recordingId");
}

TEST_F(Transport, RefusesRequestsWithoutTokenOrFromForeignOrigins) {
  struct Case {
    const char* what;
    HttpCall call;
  };
  HttpCall no_token{"POST", "/ipc/get_displays", "{}", {{"Content-Type", "application/json"}}, false, true};
  HttpCall wrong_token{"POST", "/ipc/get_displays", "{}",
                       {{"Content-Type", "application/json"}, {"X-Vantelor-Token", std::string(64, '0')}},
                       false, true};
  HttpCall foreign_host{"POST", "/ipc/get_displays", "{}",
                        {{"Content-Type", "application/json"}, {"Host", "evil.example:80"}}, true, false};
  HttpCall foreign_origin{"POST", "/ipc/get_displays", "{}",
                          {{"Content-Type", "application/json"}, {"Origin", "http://evil.example"}}, true, true};
  HttpCall page_no_token{"GET", "/", "", {}, false, true};
  for (const Case& c : {Case{"no token", no_token}, Case{"wrong token", wrong_token},
                        Case{"foreign host", foreign_host}, Case{"foreign origin", foreign_origin},
                        Case{"page without token", page_no_token}}) {
    EXPECT_EQ(core_->request(c.call).status, 403) << c.what;
  }
}

// A browser opened at the bare bootstrap address plays the window the user must
// see first: the terms page until the terms are agreed.
TEST(TransportEntry, BareBootstrapLandsOnTheTermsPageUntilAgreed) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> prepare;
    const char* location;
  };
  for (const Case& c : {Case{"fresh home", {}, "/?terms=true&label=terms"},
                        Case{"agreed before", write_agreement, "/"}}) {
    CoreProcess core{{.prepare = c.prepare}};
    ASSERT_TRUE(core.started()) << core.log();
    const HttpReply reply = core.request({"GET", "/?vantelor_token=" + core.token(), "", {}, false, true});
    EXPECT_EQ(reply.status, 302) << c.what;
    EXPECT_EQ(reply.headers.at("location"), c.location) << c.what;
  }
}

TEST_F(Transport, BootstrapQuerySetsTheCookieAndRedirects) {
  HttpCall call{"GET", "/editor-v2.html?recordingId=a&vantelor_token=" + core_->token() + "&label=main", "", {},
                false, true};
  const HttpReply reply = core_->request(call);
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.headers.at("location"), "/editor-v2.html?recordingId=a&label=main");
  EXPECT_NE(reply.headers.at("set-cookie").find("HttpOnly"), std::string::npos);
  // The cookie alone then opens the door.
  HttpCall with_cookie{"POST", "/ipc/get_displays", "{}",
                       {{"Content-Type", "application/json"}, {"Cookie", "vantelor_token=" + core_->token()}},
                       false, true};
  EXPECT_EQ(core_->request(with_cookie).status, 200);
}

TEST_F(Transport, BadBodiesAreRefusedAndLeaveTheServerRunning) {
  struct Case {
    const char* what;
    std::string content_type;
    std::string body;
    int status;
  };
  for (const Case& c : {Case{"malformed JSON", "application/json", "{\"a\":", 400},
                        Case{"wrong content type", "image/png", "{}", 415},
                        Case{"broken multipart", "multipart/form-data; boundary=x", "--x\r\nnope", 400}}) {
    HttpCall call{"POST", "/ipc/get_displays", c.body, {{"Content-Type", c.content_type}}, true, true};
    EXPECT_EQ(core_->request(call).status, c.status) << c.what;
  }
  // A body that is JSON but not an object is an object without keys.
  HttpCall array_body{"POST", "/ipc/get_displays", "[1,2]", {{"Content-Type", "application/json"}}, true, true};
  EXPECT_EQ(core_->request(array_body).status, 200);
  HttpCall huge{"POST", "/ipc/write_file", std::string((64u << 20) + 1, 'x'),
                {{"Content-Type", "application/octet-stream"}}, true, true};
  EXPECT_EQ(core_->request(huge).status, 413);
  EXPECT_EQ(core_->invoke("get_displays").status, 200);
}

TEST_F(Transport, OutOfBandBytesReachTheDecoder) {
  const std::string boundary = "vantelorboundary";
  std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n" +
                     R"({"chunkData":{"$bytes":0},"isKeyframe":"no"})" + "\r\n--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"b0\"\r\n\r\n" + std::string("\x01\x02", 2) +
                     "\r\n--" + boundary + "--\r\n";
  HttpCall call{"POST", "/ipc/write_encoded_chunk", body,
                {{"Content-Type", "multipart/form-data; boundary=" + boundary}}, true, true};
  const HttpReply reply = core_->request(call);
  EXPECT_EQ(reply.status, 400);
  // The bytes decoded; the next argument is the one refused.
  EXPECT_EQ(reply.json(), "invalid args `isKeyframe` for command `write_encoded_chunk`: invalid type: string "
                          "\"no\", expected a boolean");
}

TEST_F(Transport, AnEventsSocketWithABrokenLabelStillOpens) {
  HttpCall upgrade{"GET", "/events?label=%zz%4", "",
                   {{"Connection", "Upgrade"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Version", "13"},
                    {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}},
                   true, true};
  EXPECT_EQ(core_->request(upgrade).status, 101);
  EXPECT_EQ(core_->invoke("get_displays").status, 200);
}

TEST_F(Transport, SynchronousAndAsynchronousCommandsOverlap) {
  // Many calls at once, from several threads: every one answered exactly once.
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 20; ++k) {
        if (core_->invoke(k % 2 ? "get_displays" : "get_audio_level").status == 200) ++ok;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 160);
}

// A command's answer is written by the thread that ran it while the connection's
// thread already waits for the next request; a caller that sends its requests
// before their answers (pipelining) must still get every answer, in its order.
TEST_F(Transport, OneConnectionsRequestsAreAnsweredInTheirOrder) {
  Connection c(*core_);
  // Asynchronous, synchronous, unknown, refused by the route and synchronous again,
  // written at once.
  c.send(c.request("POST", "/ipc/get_audio_level") + c.request("POST", "/ipc/get_displays") +
         c.request("POST", "/ipc/no_such_command") + c.request("GET", "/ipc/get_displays") +
         c.request("POST", "/ipc/get_all_displays"));
  struct Expected {
    int status;
    const char* body_start;
  };
  for (const Expected& e : {Expected{200, "0.0"}, Expected{200, "[[0,1920,1080]]"},
                            Expected{404, "\"Command no_such_command not found\""},
                            Expected{405, "Commands are sent with POST"}, Expected{200, "[{\"id\":1"}}) {
    const auto res = c.answer();
    EXPECT_EQ(res.result_int(), e.status) << e.body_start;
    EXPECT_EQ(res.body().substr(0, std::string(e.body_start).size()), e.body_start);
  }
  // A request whose headers, or whose body, come in pieces after an answer.
  const std::string split = c.request("POST", "/ipc/get_displays");
  const std::size_t in_headers = split.find("X-Vantelor-Token") + 5;
  c.send_and_see_read(split.substr(0, in_headers));
  c.send(split.substr(in_headers));
  EXPECT_EQ(c.answer().body(), "[[0,1920,1080]]");
  const std::string late_body = c.request("POST", "/ipc/get_displays", R"({"unused": true})");
  c.send_and_see_read(late_body.substr(0, late_body.size() - 4));
  c.send(late_body.substr(late_body.size() - 4));
  EXPECT_EQ(c.answer().body(), "[[0,1920,1080]]");
  // Many in a row on the one connection, as a page's do.
  for (int i = 0; i < 200; ++i) {
    c.send(c.request("POST", i % 2 ? "/ipc/get_displays" : "/ipc/get_audio_level"));
    EXPECT_EQ(c.answer().body(), i % 2 ? "[[0,1920,1080]]" : "0.0") << i;
  }
}

}  // namespace
}  // namespace vantelor::test
