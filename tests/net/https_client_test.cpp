#include "net/https_client.h"
#include "net/hop_rules.h"

#include "support/https_sink.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnv;

// The answers a careful client must refuse, from a real loopback HTTPS server.
struct Refusal {
  const char* what;
  std::string path;
  std::function<void(HttpsRequest&)> tweak;
  HttpsFault fault;
  std::string text_start;
  long status;  // of the final answer, as far as it arrived
  bool trusted = true;  // the test CA is the trust store
};

class HttpsClient : public ::testing::Test {
 protected:
  test::HttpsSink server{"https_paths.py", {}};
  ScopedEnv ca{"VANTELOR_CA_FILE", server.ca_file()};

  HttpsRequest get(const std::string& path) {
    HttpsRequest request;
    request.url = server.base_url() + path;
    request.limits = {.connect = 10s, .total = 60s};
    return request;
  }
};

TEST_F(HttpsClient, RefusesWhatBreaksItsRules) {
  ASSERT_TRUE(server.running());
  const std::vector<Refusal> cases = {
      {"a redirect onto plain http", "/to-http", [](HttpsRequest& r) { r.limits.max_redirects = 5; },
       HttpsFault::refused, "Redirect refused: Protocol \"http\" is not allowed", 0},
      {"a redirect onto loopback http when the caller allows that", "/to-http",
       [](HttpsRequest& r) {
         r.limits.max_redirects = 5;
         r.limits.plain_http = PlainHttp::loopback_only;
       },
       HttpsFault::transport, "", 0},
      {"more hops than the cap", "/redirect/3", [](HttpsRequest& r) { r.limits.max_redirects = 2; },
       HttpsFault::refused, "Too many redirects (more than 2)", 0},
      {"a length announced over the cap", "/sized/100", [](HttpsRequest& r) { r.limits.max_body_bytes = 99; },
       HttpsFault::too_large, "The answer is larger than 99 bytes", 200},
      {"a body without end", "/endless", [](HttpsRequest& r) { r.limits.max_body_bytes = 1 << 20; },
       HttpsFault::too_large, "The answer is larger than 1048576 bytes", 200},
      {"a server that stops sending", "/stall", [](HttpsRequest& r) { r.limits.idle = 1s; },
       HttpsFault::transport, "Operation too slow", 200},
      {"a certificate nobody vouches for", "/sized/1", [](HttpsRequest&) {}, HttpsFault::transport, "", 0, false},
  };
  for (const auto& c : cases) {
    ScopedEnv trust{"VANTELOR_CA_FILE", c.trusted ? std::optional(server.ca_file()) : std::nullopt};
    HttpsRequest request = get(c.path);
    c.tweak(request);
    int chunks = 0;
    HttpsBodySink sink;
    sink.on_chunk = [&chunks](std::string_view) -> Status {
      ++chunks;
      return done();
    };
    const auto start = std::chrono::steady_clock::now();
    const HttpsResult got = https_exchange(request, sink);
    ASSERT_FALSE(got.ok()) << c.what;
    EXPECT_EQ(got.failure->fault, c.fault) << c.what << ": " << got.failure->text;
    EXPECT_EQ(got.failure->text.rfind(c.text_start, 0), 0u) << c.what << ": " << got.failure->text;
    EXPECT_EQ(got.answer.status, c.status) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << c.what;
    if (c.fault == HttpsFault::too_large && c.path != "/endless") {
      EXPECT_EQ(chunks, 0) << c.what;
    }
  }
}

TEST_F(HttpsClient, FollowsRedirectsUpToTheCapAndShowsOnlyTheFinalAnswer) {
  ASSERT_TRUE(server.running());
  HttpsRequest request = get("/redirect/2");
  request.limits.max_redirects = 2;
  std::vector<long> answers;
  std::string body;
  HttpsBodySink sink = collect_body(body);
  sink.on_answer = [&answers](const HttpsAnswer& a) -> Status {
    answers.push_back(a.status);
    return done();
  };
  std::vector<std::uint64_t> progress;
  sink.on_progress = [&progress](std::uint64_t received, std::optional<std::uint64_t> length) {
    progress.push_back(received);
    EXPECT_EQ(length, 6u);
  };
  const HttpsResult got = https_exchange(request, sink);
  ASSERT_TRUE(got.ok()) << got.failure->text;
  EXPECT_EQ(body, "landed");
  EXPECT_EQ(answers, std::vector<long>{200});
  EXPECT_EQ(got.answer.reason, "OK");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 6u);

  // A post follows nothing: the redirect is its answer.
  HttpsRequest post = get("/redirect/1");
  post.post_body = "{}";
  post.limits.max_redirects = 5;
  const HttpsResult posted = https_exchange(post, {});
  ASSERT_TRUE(posted.ok()) << posted.failure->text;
  EXPECT_EQ(posted.answer.status, 302);
}

TEST_F(HttpsClient, APostCarriesItsBodyAndAHandlerStopsTheExchange) {
  ASSERT_TRUE(server.running());
  HttpsRequest post = get("/echo");
  post.post_body = std::string("a\0b", 3);
  std::string echoed;
  ASSERT_TRUE(https_exchange(post, collect_body(echoed)).ok());
  EXPECT_EQ(echoed, std::string("a\0b", 3));

  HttpsBodySink refusing;
  refusing.on_answer = [](const HttpsAnswer&) -> Status { return fail("not this one"); };
  const HttpsResult got = https_exchange(get("/sized/10"), refusing);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.failure->fault, HttpsFault::handler);
  EXPECT_EQ(got.failure->text, "not this one");

  std::atomic<bool> cancelled{true};
  HttpsRequest cancelling = get("/stall");
  cancelling.cancel = &cancelled;
  EXPECT_EQ(https_exchange(cancelling, {}).failure->fault, HttpsFault::cancelled);
}

TEST(HopRules, OnlyHttpsLeavesThisMachine) {
  const std::tuple<const char*, PlainHttp, bool> cases[] = {
      {"https://example.org/x", PlainHttp::refused, true},
      {"http://example.org/x", PlainHttp::refused, false},
      {"http://example.org/x", PlainHttp::loopback_only, false},
      {"http://127.0.0.1:9/x", PlainHttp::refused, false},
      {"http://127.0.0.1:9/x", PlainHttp::loopback_only, true},
      {"http://[::1]:9/x", PlainHttp::loopback_only, true},
      {"http://localhost/x", PlainHttp::loopback_only, true},
      {"http://127.0.0.1.example.org/x", PlainHttp::loopback_only, false},
      {"file:///etc/passwd", PlainHttp::loopback_only, false},
      {"ftp://127.0.0.1/x", PlainHttp::loopback_only, false},
      {"not an address", PlainHttp::loopback_only, false},
  };
  for (const auto& [url, plain, allowed] : cases) EXPECT_EQ(check_hop(url, plain).ok(), allowed) << url;
}

}  // namespace
}  // namespace vantelor
