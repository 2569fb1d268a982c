#include "support/core_process.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

using Json = nlohmann::ordered_json;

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

}  // namespace
}  // namespace vantelor::test
