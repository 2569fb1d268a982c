#pragma once
// Which way the browser draws: on the desktop's GPU where the browser itself
// finds one it will use, else on its software rasteriser. The browser's own
// report decides (its feature status over the DevTools protocol): driver files
// and device nodes say what is installed, not what the browser accepts.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vantelor {

enum class GpuPath { Hardware, Software };

// From SystemInfo.getInfo's gpu.featureStatus: hardware when the browser
// composites and runs WebGL on the GPU, not by software or not at all.
GpuPath gpu_path_from_features(const nlohmann::json& feature_status);

// The flags a launch adds for the path. Hardware adds none: Chromium's GPU
// paths (WebGL, canvas, compositing, video decode and encode where the driver
// offers them) are on by default.
std::vector<std::string> gpu_path_flags(GpuPath path);

// The setting VANTELOR_GPU: "software" draws in software whatever the desktop
// has (tests and benches that compare runs); unset, empty or "auto" asks the
// browser. Any other value is refused with the reason.
struct GpuSetting {
  std::optional<GpuPath> forced;
  std::string error;  // empty: a known value
};
GpuSetting gpu_setting(const char* value);

const char* gpu_path_name(GpuPath path);

}  // namespace vantelor
