#include "recorder/capture_target.h"

#include <fmt/format.h>

#include <algorithm>

namespace vantelor {
namespace {

constexpr std::uint32_t kMaxFps = 240;

}  // namespace

MonitorItem monitor_item(const MonitorInfo& m) { return MonitorItem{m.display_id, m.x, m.y, m.width, m.height}; }

std::optional<MonitorInfo> find_monitor_at_point(const std::vector<MonitorInfo>& monitors, std::int64_t x,
                                                 std::int64_t y) {
  for (const MonitorInfo& m : monitors) {
    if (x >= m.x && x < std::int64_t(m.x) + m.width && y >= m.y && y < std::int64_t(m.y) + m.height) return m;
  }
  return std::nullopt;
}

std::optional<MonitorInfo> primary_monitor(const std::vector<MonitorInfo>& monitors) {
  for (const MonitorInfo& m : monitors) {
    if (m.is_primary) return m;
  }
  if (!monitors.empty()) return monitors.front();
  return std::nullopt;
}

Status validate_capture_request(std::uint32_t fps, const CaptureTarget& target) {
  if (fps == 0 || fps > kMaxFps) return fail(fmt::format("Invalid fps: {}", fps));
  const auto* area = std::get_if<AreaTarget>(&target);
  if (!area) return done();
  if (area->width < 2 || area->height < 2) {
    return fail(
        fmt::format("Invalid capture area: {}x{} is too small (at least 2x2 pixels)", area->width, area->height));
  }
  // An area larger than its monitor is captured, with black where the monitor ends.
  // Being mostly on it bounds the frame to twice the monitor's size. 64-bit
  // throughout: x + width must not wrap.
  const MonitorItem& m = area->monitor;
  const std::int64_t ax0 = area->x, ay0 = area->y;
  const std::int64_t ax1 = ax0 + area->width, ay1 = ay0 + area->height;
  const std::int64_t mx0 = m.x, my0 = m.y;
  const std::int64_t mx1 = mx0 + m.width, my1 = my0 + m.height;
  const std::int64_t iw = std::max<std::int64_t>(0, std::min(ax1, mx1) - std::max(ax0, mx0));
  const std::int64_t ih = std::max<std::int64_t>(0, std::min(ay1, my1) - std::max(ay0, my0));
  if (2 * iw * ih < std::int64_t{area->width} * area->height) {
    return fail(fmt::format("Invalid capture area: {}x{} at ({}, {}) lies mostly outside its monitor", area->width,
                            area->height, area->x, area->y));
  }
  return done();
}

}  // namespace vantelor
