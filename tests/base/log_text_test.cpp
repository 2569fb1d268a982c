#include "base/json_depth.h"
#include "base/log_text.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(LogText, OutsideTextCannotForgeLinesOrFloodTheLog) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : {Case{"2026-01-01_Monitor", "2026-01-01_Monitor"},
                        Case{"id\n2026-01-01 [ERROR] forged", "id\\n2026-01-01 [ERROR] forged"},
                        Case{std::string("a\0b\r\x7f\x1b", 6), "a\\0b\\r\\u{7f}\\u{1b}"},
                        Case{"say \"hi\"", "say \"hi\""},  // quotes stay: the line is not quoted
                        Case{"back\\slash", "back\\\\slash"},
                        Case{"bad\xff", "bad\xEF\xBF\xBD"}}) {
    EXPECT_EQ(log_text(c.in), c.out) << c.in;
  }
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += "é";
  const std::string cut = log_text(long_text, 5);
  EXPECT_EQ(cut, "éé…");  // never half a character
}

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string text;
    std::size_t limit;
    bool within;
  };
  for (const Case& c : {Case{"[[[]]]", 3, true}, Case{"[[[[]]]]", 3, false}, Case{R"({"a":{"b":[1]}})", 3, true},
                        Case{R"(["[[[[[[", "\"[[[["])", 1, true}, Case{"[][][][][]", 1, true},
                        Case{"]]]][[", 2, true}, Case{std::string(100'000, '['), kMaxJsonDepth, false}}) {
    EXPECT_EQ(json_depth_within(c.text, c.limit), c.within) << c.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace vantelor
