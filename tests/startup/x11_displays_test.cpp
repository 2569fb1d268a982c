#include "support/core_process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantelor::test {
namespace {

TEST(X11Displays, ListsTheRandrMonitorsInOrder) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  CoreProcess core(CoreProcess::Env{{"VANTELOR_PLATFORM", "x11"}});
  ASSERT_TRUE(core.started()) << core.log();
  const auto displays = core.invoke("get_all_displays").json();
  ASSERT_EQ(displays.size(), 2u) << displays.dump();
  EXPECT_EQ(displays[0]["x"], 0);
  EXPECT_EQ(displays[1]["x"], 1920);
  EXPECT_EQ(displays[0]["width"], 1920);
  EXPECT_EQ(displays[0]["height"], 1080);
  EXPECT_NE(displays[0]["id"], displays[1]["id"]);
  EXPECT_EQ(int(displays[0]["is_main"]) + int(displays[1]["is_main"]), 1);
  const auto info = core.invoke("get_system_info").json();
  EXPECT_EQ(info["screen_count"], 2);
  EXPECT_EQ(info["total_resolution"], "3840x1080");
}

}  // namespace
}  // namespace vantelor::test
