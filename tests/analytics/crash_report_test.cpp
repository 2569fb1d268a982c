#include "analytics/crash_reporter.h"
#include "analytics/fatal_errors.h"

#include "support/core_process.h"
#include "support/https_sink.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantelor {
namespace {

using nlohmann::json;
using test::HttpsSink;
using test::ScopedEnv;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

struct Envelope {
  json header, item, event;
  std::size_t payload_bytes = 0;
};

Envelope parse_envelope(const std::string& body) {
  std::istringstream lines(body);
  std::string header, item, payload;
  std::getline(lines, header);
  std::getline(lines, item);
  std::getline(lines, payload);
  return {json::parse(header), json::parse(item), json::parse(payload), payload.size()};
}

// The reporter is process-wide: each test gives it its whole state.
class CrashReportSend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sink.running());
    dsn = std::string("https://") + kKey + "@127.0.0.1:" + sink.base_url().substr(sink.base_url().rfind(':') + 1) + "/6";
    CrashReporter::instance().init({dsn, release_text()});
    ASSERT_TRUE(CrashReporter::instance().active());
    configure_crash_scope("dev-1", "linux");
  }
  std::vector<json> wait_for_requests(std::size_t n) {
    test::wait_until([&] { return sink.requests().size() >= n; }, std::chrono::seconds(10));
    return sink.requests();
  }
  HttpsSink sink;
  ScopedEnv ca{"VANTELOR_CA_FILE", sink.ca_file()};
  std::string dsn;
};

TEST_F(CrashReportSend, MessageCarriesTheBackendScopeAndTheUserContextAsItChanges) {
  CrashReporter::instance().add_breadcrumb("frame size mismatch");
  update_crash_report_user("dev-1", "someone@example.org");
  CrashReporter::instance().capture_message("Failed to create main window: Chromium ended: /home/ana/.cache/vantelor-chromium-1/Default");
  ASSERT_EQ(wait_for_requests(1).size(), 1u);
  update_crash_report_user("dev-1", std::nullopt);
  CrashReporter::instance().capture_message("second", "warning");
  const auto requests = wait_for_requests(2);
  ASSERT_EQ(requests.size(), 2u);

  const json& first = requests[0];
  EXPECT_EQ(first["path"], "/api/6/envelope/");
  EXPECT_EQ(first["content_type"], "application/x-sentry-envelope");
  EXPECT_NE(first["auth"].get<std::string>().find(std::string("sentry_key=") + kKey), std::string::npos);
  const Envelope e = parse_envelope(first["body"]);
  EXPECT_EQ(e.header["dsn"], dsn);
  EXPECT_EQ(e.header["event_id"], e.event["event_id"]);
  EXPECT_EQ(e.item["type"], "event");
  EXPECT_EQ(e.item["length"], e.payload_bytes);
  EXPECT_EQ(e.event["level"], "error");
  // The kind of the failure only: the cause names the browser's profile under the home folder.
  EXPECT_EQ(e.event["message"]["formatted"], "Failed to create main window");
  EXPECT_EQ(e.event["release"], "vantelor@1.0.6");
  EXPECT_EQ(e.event["environment"], "production");
  EXPECT_EQ(e.event["tags"], (json{{"app_version", VANTELOR_VERSION}, {"device_id", "dev-1"}, {"layer", "backend"}, {"platform", "linux"}}));
  EXPECT_EQ(e.event["user"], (json{{"id", "dev-1"}, {"email", "someone@example.org"}}));
  EXPECT_EQ(e.event["breadcrumbs"]["values"].back()["message"], "frame size mismatch");

  const Envelope later = parse_envelope(requests[1]["body"]);
  EXPECT_EQ(later.event["level"], "warning");
  EXPECT_EQ(later.event["user"], (json{{"id", "dev-1"}}));
}

TEST_F(CrashReportSend, FatalReportsAreDeliveredBeforeReturning) {
  ASSERT_TRUE(CrashReporter::instance().capture_fatal(
      "std::filesystem::__cxx11::filesystem_error",
      "filesystem error: cannot create directories: Permission denied [/home/ana/Videos/Vantelor/Recordings/x]",
      {{"inner", "0x20"}, {"/home/ana/build/vantelor(+0x1a2b) [0x5599]", "0x10"}},
      {{"/usr/lib/libc.so.6", "0x7f00"}, {"/home/ana/build/vantelor", "0x5500"}}, std::chrono::seconds(10)));
  const auto requests = sink.requests();  // no waiting: it was sent on this thread
  ASSERT_EQ(requests.size(), 1u);
  const Envelope e = parse_envelope(requests[0]["body"]);
  EXPECT_EQ(e.event["level"], "fatal");
  const json& exception = e.event["exception"]["values"][0];
  EXPECT_EQ(exception["type"], "std::filesystem::__cxx11::filesystem_error");
  EXPECT_EQ(exception["value"], "filesystem error");
  EXPECT_EQ(exception["stacktrace"]["frames"].back()["function"], "inner");  // innermost last
  EXPECT_EQ(exception["stacktrace"]["frames"][0]["function"], "vantelor(+0x1a2b) [0x5599]");
  EXPECT_EQ(e.event["debug_meta"]["images"][0]["code_file"], "libc.so.6");
  EXPECT_EQ(e.event["debug_meta"]["images"][1]["code_file"], "vantelor");
  EXPECT_EQ(requests[0]["body"].get<std::string>().find("/home/"), std::string::npos);
  EXPECT_EQ(e.event["user"]["id"], "dev-1");

  ASSERT_TRUE(CrashReporter::instance().capture_final_message("Failed to create terms window: gone", std::chrono::seconds(10)));
  const Envelope last = parse_envelope(sink.requests().at(1)["body"]);
  EXPECT_EQ(last.event["level"], "fatal");
  EXPECT_EQ(last.event["message"]["formatted"], "Failed to create terms window");
}

TEST_F(CrashReportSend, AnExceptionNobodyCaughtIsReportedBeforeTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_DEATH(
      {
        install_fatal_error_reporting();
        std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
      },
      "");
  const auto requests = sink.requests();
  ASSERT_EQ(requests.size(), 1u);
  const Envelope e = parse_envelope(requests[0]["body"]);
  EXPECT_EQ(e.event["level"], "fatal");
  EXPECT_EQ(e.event["exception"]["values"][0]["type"], "std::runtime_error");
  EXPECT_EQ(e.event["exception"]["values"][0]["value"], "nobody caught this");
  EXPECT_FALSE(e.event["exception"]["values"][0]["stacktrace"]["frames"].empty());
  EXPECT_FALSE(e.event["debug_meta"]["images"].empty());
  EXPECT_EQ(e.event["tags"]["layer"], "backend");
}

TEST(CrashReport, NothingLeavesWhileInactiveOrWhenTheServiceIsDown) {
  HttpsSink sink;
  ScopedEnv ca{"VANTELOR_CA_FILE", sink.ca_file()};
  CrashReporter::instance().init({"", release_text()});
  EXPECT_EQ(CrashReporter::instance().active_endpoint(), "");
  CrashReporter::instance().capture_message("dropped");
  EXPECT_FALSE(CrashReporter::instance().capture_fatal("t", "v", {}, {}, std::chrono::seconds(2)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(sink.requests().empty());

  // A port nobody listens on: the fatal path gives up and says so, it does not hang.
  const std::string down = std::string("https://") + kKey + "@127.0.0.1:" + std::to_string(test::free_port()) + "/6";
  CrashReporter::instance().init({down, release_text()});
  EXPECT_EQ(CrashReporter::instance().active_endpoint(), down);
  EXPECT_FALSE(CrashReporter::instance().capture_fatal("t", "v", {}, {}, std::chrono::seconds(2)));
}

TEST(CrashReport, TheEnvironmentOverridesTheBuiltEndpoint) {
  {
    ScopedEnv set{"VANTELOR_CRASH_ENDPOINT", "https://0123456789abcdef0123456789abcdef@127.0.0.1:9/6"};
    EXPECT_EQ(crash_endpoint_setting(), "https://0123456789abcdef0123456789abcdef@127.0.0.1:9/6");
  }
  {
    ScopedEnv off{"VANTELOR_CRASH_ENDPOINT", ""};  // an empty value turns reporting off
    EXPECT_EQ(crash_endpoint_setting(), "");
  }
}

}  // namespace
}  // namespace vantelor
