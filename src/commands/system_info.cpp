#include "commands/system_info.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantelor {

std::uint32_t memory_gib_rounded(std::uint64_t bytes) {
  const double gib = std::round(static_cast<double>(bytes) / 1073741824.0);
  if (gib >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(gib);
}

SystemInfo build_system_info(std::uint32_t cpu_cores, std::uint64_t memory_bytes,
                             const std::vector<MonitorInfo>& monitors) {
  SystemInfo info;
  info.cpu_cores = cpu_cores;
  info.memory_gb = memory_gib_rounded(memory_bytes);
  info.screen_count = static_cast<std::uint32_t>(monitors.size());
  if (monitors.empty()) {
    info.primary_resolution = "unknown";
    info.total_resolution = "unknown";
    return info;
  }
  const MonitorInfo* primary = &monitors.front();
  for (const auto& m : monitors) {
    if (m.is_primary) {
      primary = &m;
      break;
    }
  }
  info.primary_resolution = std::to_string(primary->width) + "x" + std::to_string(primary->height);
  std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const auto& m : monitors) {
    left = std::min<std::int64_t>(left, m.x);
    top = std::min<std::int64_t>(top, m.y);
    right = std::max<std::int64_t>(right, std::int64_t{m.x} + m.width);
    bottom = std::max<std::int64_t>(bottom, std::int64_t{m.y} + m.height);
  }
  info.total_resolution = std::to_string(right - left) + "x" + std::to_string(bottom - top);
  return info;
}

std::vector<DisplayInfo> build_display_list(const std::vector<MonitorInfo>& monitors) {
  std::vector<DisplayInfo> out;
  out.reserve(monitors.size());
  for (const auto& m : monitors) {
    out.push_back({m.display_id, m.x, m.y, m.width, m.height, m.is_primary, m.scale_factor});
  }
  return out;
}

}  // namespace vantelor
