#include "base/logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace vantelor {
namespace {

std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}

TEST(Logger, WritesInfoAndAboveInTheFixedFormat) {
  set_log_sink_for_tests([](std::string_view line) { captured().emplace_back(line); });
  // Before the logger is installed nothing is kept, not even later.
  LOG_INFO("too early");
  init_logger();
  LOG_DEBUG("dropped");
  LOG_WARN("two\nlines");
  log_write({LogLevel::Error, nullptr, 12, "no site"});
  set_log_sink_for_tests(nullptr);

  const auto& lines = captured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d INFO src/base/logger\.cpp:\d+\] Logger initialized\n$)")))
      << lines[0];
  EXPECT_TRUE(std::regex_search(lines[1], std::regex(R"( WARN tests/base/logger_test\.cpp:\d+\] two\nlines\n$)")))
      << lines[1];
  EXPECT_TRUE(std::regex_search(lines[2], std::regex(R"( ERROR unknown:0\] no site\n$)"))) << lines[2];
}

}  // namespace
}  // namespace vantelor
