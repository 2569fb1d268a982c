#include "analytics/analytics_client.h"

#include "support/core_process.h"
#include "support/https_sink.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using nlohmann::json;
using test::HttpsSink;
using test::LogCapture;
using test::ScopedEnv;

TEST(AnalyticsClientId, SameSeedSameIdAndEmptySeedStillGivesOne) {
  EXPECT_EQ(analytics_client_id("abc"), "1224658536.68245849");
  EXPECT_EQ(analytics_client_id("abc"), analytics_client_id("abc"));
  EXPECT_NE(analytics_client_id("abd"), analytics_client_id("abc"));
  EXPECT_FALSE(analytics_client_id("").empty());
}

// The core adds its own secret to every event, so the property it goes to is the
// core's setting as well: a page cannot send under the core's secret elsewhere.
TEST(AnalyticsCommands, ThePropertyIsTheCoresWhateverThePageNames) {
  HttpsSink sink;
  ASSERT_TRUE(sink.running());
  test::CoreProcess core({{"VANTELOR_GA4_ENDPOINT", sink.base_url()},
                          {"VANTELOR_CA_FILE", sink.ca_file()},
                          {"VITE_GA4_MEASUREMENT_ID", "G-CORE00001"},
                          {"VITE_GA4_API_SECRET", "core-secret"}});
  ASSERT_TRUE(core.started()) << core.log();
  EXPECT_EQ(core.invoke("init_analytics", {{"measurementId", "G-PAGE"}, {"apiSecret", "page"}, {"debug", false}}).status, 200);
  EXPECT_EQ(core.invoke("set_analytics_client_id", {{"clientId", "seed"}}).status, 200);
  const auto sent = core.invoke("track_analytics_event", {{"eventName", "click_button"}, {"params", nullptr}});
  EXPECT_EQ(sent.status, 200) << sent.body;
  const auto requests = sink.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["query"], "measurement_id=G-CORE00001&api_secret=core-secret");
}

TEST(AnalyticsPayload, KeyOrderOverridesAndOptionalMembers) {
  AnalyticsState s;
  s.configuration = AnalyticsConfiguration{"G-1", "k", true};
  s.client_id = "1.2";
  s.user_id = "";
  s.user_properties = {{"platform", "windows"}};
  const std::string body = analytics_payload(s, "click", {{"engagement_time_msec", 5}, {"x", "y"}}, 42);
  EXPECT_EQ(body,
            R"({"client_id":"1.2","user_id":"","timestamp_micros":42,"user_properties":{"platform":{"value":"windows"}},)"
            R"("events":[{"name":"click","params":{"engagement_time_msec":100,"x":"y","debug_mode":1}}]})");

  s.user_id.reset();
  s.user_properties.clear();
  s.configuration->debug = false;
  EXPECT_EQ(analytics_payload(s, "e", json::object(), 7),
            R"({"client_id":"1.2","timestamp_micros":7,"events":[{"name":"e","params":{"engagement_time_msec":100}}]})");
}

TEST(AnalyticsUrl, QueryValuesAreEncodedSoTheyCannotAddParameters) {
  EXPECT_EQ(analytics_collect_url("https://h", {"G-1&x=1", "a b/c", false}),
            "https://h/mp/collect?measurement_id=G-1%26x%3D1&api_secret=a%20b%2Fc");
}

// One fixture for the requests that really go out: the state is process-wide,
// so each test sets all of it.
class AnalyticsSend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sink.running());
    set_analytics_request_timeout(std::chrono::seconds(30));
  }
  void configure(const std::string& measurement_id, const std::string& secret = "s3cr3t") {
    init_analytics(measurement_id, secret, false);
    set_analytics_client_id("device-1");
    set_analytics_user_id(std::nullopt);
    set_analytics_user_properties({});
  }
  HttpsSink sink;
  ScopedEnv endpoint{"VANTELOR_GA4_ENDPOINT", sink.base_url()};
  ScopedEnv ca{"VANTELOR_CA_FILE", sink.ca_file()};
};

TEST_F(AnalyticsSend, PostsTheEventToTheCollectPath) {
  configure("G-1");
  set_analytics_user_id("u-9");
  set_analytics_user_properties({{"locale", "en"}});
  EXPECT_TRUE(track_analytics_event("screen_view", json{{"screen", "main"}}).ok());
  set_analytics_user_id(std::nullopt);
  EXPECT_TRUE(track_analytics_event("second", std::nullopt).ok());

  const auto requests = sink.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["path"], "/mp/collect");
  EXPECT_EQ(requests[0]["query"], "measurement_id=G-1&api_secret=s3cr3t");
  EXPECT_EQ(requests[0]["content_type"], "application/json");
  const json first = json::parse(requests[0]["body"].get<std::string>());
  EXPECT_EQ(first["client_id"], analytics_client_id("device-1"));
  EXPECT_EQ(first["user_id"], "u-9");
  EXPECT_EQ(first["user_properties"], (json{{"locale", {{"value", "en"}}}}));
  EXPECT_EQ(first["events"][0]["params"], (json{{"screen", "main"}, {"engagement_time_msec", 100}}));
  const json second = json::parse(requests[1]["body"].get<std::string>());
  EXPECT_FALSE(second.contains("user_id"));
  EXPECT_EQ(second["events"][0]["params"], (json{{"engagement_time_msec", 100}}));
}

TEST_F(AnalyticsSend, ErrorStatusesCountAsSent) {
  for (const char* asked : {"status-400", "status-500"}) {
    configure(asked);
    EXPECT_TRUE(track_analytics_event("e", std::nullopt).ok()) << asked;
  }
  EXPECT_EQ(sink.requests().size(), 2u);
}

// ctest runs each test in a process of its own, where nothing is set yet.
TEST_F(AnalyticsSend, SkipsBeforeInitAndBeforeClientId) {
  if (analytics_state().configuration) GTEST_SKIP() << "needs a process of its own";
  LogCapture log;
  EXPECT_TRUE(track_analytics_event("first", std::nullopt).ok());
  EXPECT_TRUE(log.contains("[Analytics] Not initialized, skipping event: first"));
  init_analytics("G-1", "s", false);
  EXPECT_TRUE(track_analytics_event("second", std::nullopt).ok());
  EXPECT_TRUE(log.contains("[Analytics] Client ID not set, skipping event: second"));
  EXPECT_TRUE(sink.requests().empty());
}

TEST_F(AnalyticsSend, DownOrStalledSinkFailsAndNoLineHoldsTheSecret) {
  LogCapture log;
  configure("G-1", "hush-hush");
  {
    ScopedEnv down{"VANTELOR_GA4_ENDPOINT", std::string("https://127.0.0.1:1")};
    const auto sent = track_analytics_event("e", std::nullopt);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().find("hush-hush"), std::string::npos);
  }
  set_analytics_request_timeout(std::chrono::milliseconds(500));
  configure("stall", "hush-hush");
  const auto started = std::chrono::steady_clock::now();
  const auto sent = track_analytics_event("e", std::nullopt);
  ASSERT_FALSE(sent.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_EQ(log.count("[Analytics] Failed to send event: "), 2u);
  for (const auto& line : log.all()) EXPECT_EQ(line.find("hush-hush"), std::string::npos) << line;
}

// Two pages holding the same queued entry (their copies of the queue lag) both
// send it: one request goes out. A failed send leaves it for a later flush, and
// events sent at once are never held back.
TEST_F(AnalyticsSend, AQueuedEntryGoesOutOnceWhicheverPagesFlushIt) {
  configure("G-1");
  const json params{{"element_id", "b"}};
  EXPECT_TRUE(track_analytics_event("queued", params, 1000).ok());
  EXPECT_TRUE(track_analytics_event("queued", params, 1000).ok());
  EXPECT_TRUE(track_analytics_event("queued", params, 1001).ok());
  EXPECT_TRUE(track_analytics_event("now", params).ok());
  EXPECT_TRUE(track_analytics_event("now", params).ok());
  EXPECT_EQ(sink.requests().size(), 4u);

  {
    ScopedEnv down{"VANTELOR_GA4_ENDPOINT", std::string("https://127.0.0.1:1")};
    EXPECT_FALSE(track_analytics_event("retried", params, 2000).ok());
  }
  EXPECT_TRUE(track_analytics_event("retried", params, 2000).ok());
  EXPECT_TRUE(track_analytics_event("retried", params, 2000).ok());
  EXPECT_EQ(sink.requests().size(), 5u);
}

// Without the CA-file setting the test CA is not trusted: no plain or unchecked fallback.
TEST_F(AnalyticsSend, UntrustedCertificateIsAnError) {
  configure("G-1");
  ScopedEnv untrusted{"VANTELOR_CA_FILE", std::nullopt};
  EXPECT_FALSE(track_analytics_event("e", std::nullopt).ok());
  EXPECT_TRUE(sink.requests().empty());
}

}  // namespace
}  // namespace vantelor
