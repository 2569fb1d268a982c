// A command answers from an outcome the way the pages read it: the error text as
// it came, null for a bare success, else the value in its JSON form.
#include "commands/command.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(CommandAnswerFrom, ErrorTextsPassUnchanged) {
  const CommandAnswer refused = CommandAnswer::from(Outcome<double>(fail("Recording not found: a\"b")));
  EXPECT_EQ(refused.kind, CommandAnswer::Kind::Rejected);
  EXPECT_EQ(refused.value, Json("Recording not found: a\"b"));

  const CommandAnswer not_done = CommandAnswer::from(Status(fail("")));
  EXPECT_EQ(not_done.kind, CommandAnswer::Kind::Rejected);
  EXPECT_EQ(not_done.value, Json(""));
}

TEST(CommandAnswerFrom, ValuesTakeTheirJsonForm) {
  const CommandAnswer empty = CommandAnswer::from(done());
  EXPECT_EQ(empty.kind, CommandAnswer::Kind::Ok);
  EXPECT_TRUE(empty.value.is_null());

  EXPECT_EQ(CommandAnswer::from(Outcome<std::string>(std::string("/v/out.mp4"))).value, Json("/v/out.mp4"));
  // A 32-bit value in its own shortest text, as every other answer writes it.
  EXPECT_EQ(CommandAnswer::from(Outcome<float>(1.62f)).value.dump(), "1.62");
  EXPECT_EQ(CommandAnswer::from(Outcome<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{3, 4})).value,
            Json::array({3, 4}));

  const auto named = CommandAnswer::from(Outcome<int>(7), [](int v) { return Json{{"count", v}}; });
  EXPECT_EQ(named.kind, CommandAnswer::Kind::Ok);
  EXPECT_EQ(named.value, (Json{{"count", 7}}));
  const auto refused = CommandAnswer::from(Outcome<int>(fail("no")), [](int v) { return Json(v); });
  EXPECT_EQ(refused.kind, CommandAnswer::Kind::Rejected);
  EXPECT_EQ(refused.value, Json("no"));
}

}  // namespace
}  // namespace vantelor
