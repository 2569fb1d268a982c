#include "commands/system_info.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

MonitorInfo monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h, bool primary) {
  MonitorInfo m;
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.is_primary = primary;
  return m;
}

TEST(SystemInfo, ResolutionsFromTheMonitorLayout) {
  struct Case {
    const char* what;
    std::vector<MonitorInfo> monitors;
    std::string primary, total;
  };
  const std::vector<Case> cases = {
      {"one monitor", {monitor(0, 0, 1920, 1080, true)}, "1920x1080", "1920x1080"},
      {"second to the right", {monitor(0, 0, 1920, 1080, true), monitor(1920, 0, 2560, 1440, false)}, "1920x1080",
       "4480x1440"},
      {"second to the left", {monitor(0, 0, 1920, 1080, true), monitor(-1280, 0, 1280, 1024, false)}, "1920x1080",
       "3200x1080"},
      {"no primary flag: the first", {monitor(0, 0, 800, 600, false), monitor(800, 0, 1024, 768, false)}, "800x600",
       "1824x768"},
      {"none", {}, "unknown", "unknown"},
  };
  for (const Case& c : cases) {
    const SystemInfo info = build_system_info(8, 0, c.monitors);
    EXPECT_EQ(info.primary_resolution, c.primary) << c.what;
    EXPECT_EQ(info.total_resolution, c.total) << c.what;
    EXPECT_EQ(info.screen_count, c.monitors.size()) << c.what;
  }
}

TEST(SystemInfo, MemoryRoundsToTheNearestGibibyte) {
  EXPECT_EQ(memory_gib_rounded(17044066304ull), 16u);
  EXPECT_EQ(memory_gib_rounded(8321499136ull), 8u);
  EXPECT_EQ(memory_gib_rounded(1610612736ull), 2u);  // 1.5 rounds away from zero
  EXPECT_EQ(memory_gib_rounded(0), 0u);
}

TEST(SystemInfo, JsonKeysInOrderWithAFloatScale) {
  const SystemInfo info = build_system_info(4, 8321499136ull, {monitor(0, 0, 1920, 1080, true)});
  EXPECT_EQ(to_json_value(info).dump(),
            R"({"cpu_cores":4,"memory_gb":8,"primary_resolution":"1920x1080","total_resolution":"1920x1080","screen_count":1,"scale_factor":1.0})");
}

TEST(DisplayList, KeepsOrderAndPrimaryFlag) {
  MonitorInfo left = monitor(-1280, 0, 1280, 1024, false);
  left.display_id = 7;
  MonitorInfo main = monitor(0, 0, 1920, 1080, true);
  main.display_id = 3;
  main.scale_factor = 1.25;
  EXPECT_EQ(to_json_value(build_display_list({main, left})).dump(),
            R"([{"id":3,"x":0,"y":0,"width":1920,"height":1080,"is_main":true,"scale_factor":1.25},)"
            R"({"id":7,"x":-1280,"y":0,"width":1280,"height":1024,"is_main":false,"scale_factor":1.0}])");
}

}  // namespace
}  // namespace vantelor
