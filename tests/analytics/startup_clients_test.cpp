#include "analytics/analytics_client.h"
#include "analytics/crash_reporter.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantelor {
namespace {

TEST(AnalyticsEnvironment, StartsOnlyWithBothVariables) {
  struct Case {
    const char* what;
    const char* id;
    const char* secret;
    bool starts;
  };
  for (const Case& c : {Case{"both", "G-1", "s", true}, Case{"only id", "G-1", nullptr, false},
                        Case{"only secret", nullptr, "s", false}, Case{"empty secret counts", "G-1", "", true},
                        Case{"id not UTF-8", "G-\xff", "s", false}}) {
    unsetenv("VITE_GA4_MEASUREMENT_ID");
    unsetenv("VITE_GA4_API_SECRET");
    if (c.id) setenv("VITE_GA4_MEASUREMENT_ID", c.id, 1);
    if (c.secret) setenv("VITE_GA4_API_SECRET", c.secret, 1);
    EXPECT_EQ(analytics_from_environment().has_value(), c.starts) << c.what;
  }
  unsetenv("VITE_GA4_MEASUREMENT_ID");
  unsetenv("VITE_GA4_API_SECRET");
}

TEST(CrashReporter, InactiveWithoutAValidEndpoint) {
  EXPECT_EQ(release_text(), "vantelor@1.0.6");
  for (const char* bad : {"", "http://0123456789abcdef0123456789abcdef@crash.example/6", "https://nokey@host/6"}) {
    CrashReporter::instance().init({bad, release_text()});
    EXPECT_FALSE(CrashReporter::instance().active()) << bad;
  }
  CrashReporter::instance().init({"https://0123456789abcdef0123456789abcdef@crash.example/6", release_text()});
  EXPECT_TRUE(CrashReporter::instance().active());
  for (int i = 0; i < 150; ++i) CrashReporter::instance().add_breadcrumb("b" + std::to_string(i));
  configure_crash_scope("dev-1", "linux");
  const auto tags = CrashReporter::instance().tags();
  EXPECT_EQ(tags.at("layer"), "backend");
  EXPECT_EQ(tags.at("platform"), "linux");
  EXPECT_EQ(tags.at("app_version"), VANTELOR_VERSION);
}

TEST(CrashReporter, UserContextKeepsTheEmailOutOfTheLog) {
  test::LogCapture log;
  CrashReporter::instance().init({"https://0123456789abcdef0123456789abcdef@crash.example/6", release_text()});
  update_crash_report_user("dev-1", "someone@example.org");
  EXPECT_EQ(CrashReporter::instance().user_email(), "someone@example.org");
  update_crash_report_user("dev-1", std::nullopt);
  EXPECT_EQ(CrashReporter::instance().user_email(), std::nullopt);
  EXPECT_TRUE(log.contains("[Sentry] Backend user context updated: email=None"));
  for (const auto& line : log.all()) EXPECT_EQ(line.find("someone@"), std::string::npos) << line;

  CrashReporter::instance().init({"", release_text()});  // inactive: only the log line
  update_crash_report_user("dev-1", "other@example.org");
  EXPECT_EQ(CrashReporter::instance().user_email(), std::nullopt);
}

}  // namespace
}  // namespace vantelor
