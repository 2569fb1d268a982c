// The drawing path from what the browser reports of its GPU, and the flags each
// path launches with.
#include "platform/shell/gpu_path.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using GpuReport = nlohmann::json;

// As this machine's browser reports it on Xvfb with nothing forced: its only GL is
// Mesa's llvmpipe, which the browser refuses.
const GpuReport kNoGpu = GpuReport::parse(R"({"2d_canvas":"disabled_software","gpu_compositing":"disabled_software",
  "opengl":"disabled_off","rasterization":"disabled_software","video_decode":"disabled_software",
  "video_encode":"disabled_software","vulkan":"disabled_off","webgl":"disabled_off","webgpu":"disabled_off"})");
// As a desktop with a usable GPU reports it.
const GpuReport kGpu = GpuReport::parse(R"({"2d_canvas":"enabled","gpu_compositing":"enabled","opengl":"enabled_on",
  "rasterization":"enabled","video_decode":"enabled","video_encode":"enabled","vulkan":"disabled_off",
  "webgl":"enabled","webgl2":"enabled","webgpu":"disabled_off"})");

GpuReport with(GpuReport status, const char* feature, const char* value) {
  status[feature] = value;
  return status;
}

TEST(GpuPath, TheBrowsersReportDecides) {
  struct Case {
    const char* what;
    GpuReport status;
    GpuPath path;
  };
  for (const Case& c : {
           Case{"a desktop with a GPU", kGpu, GpuPath::Hardware},
           Case{"no GPU the browser will use", kNoGpu, GpuPath::Software},
           Case{"GPU forced on by the browser's own list", with(with(kGpu, "gpu_compositing", "enabled_force"), "webgl", "enabled_on"), GpuPath::Hardware},
           Case{"WebGL only read back from software", with(kGpu, "webgl", "enabled_readback"), GpuPath::Software},
           Case{"compositing in software", with(kGpu, "gpu_compositing", "disabled_software"), GpuPath::Software},
           Case{"WebGL unavailable", with(kGpu, "webgl", "unavailable_off"), GpuPath::Software},
           Case{"no WebGL entry", GpuReport{{"gpu_compositing", "enabled"}}, GpuPath::Software},
           Case{"a value of another type", GpuReport{{"gpu_compositing", 1}, {"webgl", "enabled"}}, GpuPath::Software},
           Case{"no report at all", GpuReport(), GpuPath::Software},
           Case{"an empty report", GpuReport::object(), GpuPath::Software},
       }) {
    EXPECT_EQ(gpu_path_from_features(c.status), c.path) << c.what;
  }
}

TEST(GpuPath, OnlyTheSoftwarePathTurnsTheGpuPathsOff) {
  EXPECT_EQ(gpu_path_flags(GpuPath::Hardware), std::vector<std::string>{});
  EXPECT_EQ(gpu_path_flags(GpuPath::Software),
            (std::vector<std::string>{"--use-angle=swiftshader", "--disable-gpu-compositing",
                                      "--disable-accelerated-2d-canvas"}));
}

TEST(GpuPath, TheSettingForcesSoftwareOrLeavesItToTheBrowser) {
  EXPECT_EQ(gpu_setting(nullptr).forced, std::nullopt);
  EXPECT_EQ(gpu_setting("").forced, std::nullopt);
  EXPECT_EQ(gpu_setting("auto").forced, std::nullopt);
  EXPECT_EQ(gpu_setting("software").forced, GpuPath::Software);
  const GpuSetting odd = gpu_setting("Software");
  EXPECT_EQ(odd.forced, std::nullopt);
  EXPECT_EQ(odd.error, "VANTELOR_GPU is \"Software\": use \"auto\" or \"software\"");
  EXPECT_TRUE(gpu_setting("software").error.empty());
}

}  // namespace
}  // namespace vantelor
