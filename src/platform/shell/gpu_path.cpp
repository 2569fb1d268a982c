#include "platform/shell/gpu_path.h"

#include <string_view>

namespace vantelor {
namespace {

// "enabled", "enabled_on", "enabled_force" run on the GPU; "enabled_readback"
// is WebGL drawn elsewhere and read back, "disabled_software" and
// "unavailable_software" the software rasteriser, "*_off" nothing at all.
bool on_gpu(const nlohmann::json& status, const char* feature) {
  const auto it = status.find(feature);
  if (it == status.end() || !it->is_string()) return false;
  const std::string_view value = it->get_ref<const std::string&>();
  return value == "enabled" || value == "enabled_on" || value == "enabled_force";
}

}  // namespace

GpuPath gpu_path_from_features(const nlohmann::json& feature_status) {
  if (!feature_status.is_object()) return GpuPath::Software;
  return on_gpu(feature_status, "gpu_compositing") && on_gpu(feature_status, "webgl") ? GpuPath::Hardware
                                                                                        : GpuPath::Software;
}

std::vector<std::string> gpu_path_flags(GpuPath path) {
  if (path == GpuPath::Hardware) return {};
  // WebGL on SwiftShader, the same on every desktop, for the pages' motion blur.
  // Compositing and 2D canvases stay off it: there every canvas draw and every
  // read of a canvas (each exported frame the encoder takes) goes through the
  // one GPU-process thread; reading back one 1080p frame took half a second,
  // 11 ms from the renderer's memory.
  return {"--use-angle=swiftshader", "--disable-gpu-compositing", "--disable-accelerated-2d-canvas"};
}

GpuSetting gpu_setting(const char* value) {
  const std::string_view v = value ? value : "";
  if (v.empty() || v == "auto") return {};
  if (v == "software") return {GpuPath::Software, {}};
  return {std::nullopt, "VANTELOR_GPU is \"" + std::string(v) + "\": use \"auto\" or \"software\""};
}

const char* gpu_path_name(GpuPath path) { return path == GpuPath::Hardware ? "the desktop's GPU" : "software"; }

}  // namespace vantelor
