#include "shell/terms_record.h"

#include "support/https_sink.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

// The ping trusts what every other client of the core trusts, and goes nowhere
// but to an https address.
TEST(TermsPing, GoesOverVerifiedHttpsOnly) {
  test::HttpsSink sink;
  ASSERT_TRUE(sink.running());
  test::ScopedEnv ca{"VANTELOR_CA_FILE", sink.ca_file()};
  {
    test::LogCapture log;
    send_tos_agree_event(sink.base_url());
    EXPECT_TRUE(log.contains("[TERMS] TOS agree event sent successfully"));
  }
  const auto requests = sink.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["path"], "/auth/tos-agree");
  EXPECT_EQ(requests[0]["content_type"], "application/json");
  EXPECT_EQ(nlohmann::json::parse(requests[0]["body"].get<std::string>()).size(), 2u);

  test::LogCapture log;
  send_tos_agree_event("http://127.0.0.1:9");
  EXPECT_TRUE(log.contains("[TERMS] Failed to send TOS agree event: Network error: Protocol \"http\" is not allowed"));
}

}  // namespace
}  // namespace vantelor
