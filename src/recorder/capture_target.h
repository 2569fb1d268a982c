#pragma once
// What the screen recorder is told to capture, already found on the desktop by
// its caller from one listing of the monitors and windows: a monitor with its
// rectangle, an area with the monitor it is cut from, or a window by handle. The
// recorder looks nothing up again; it only checks that a window still lives.
#include "base/outcome.h"
#include "platform/capture/capture_backend.h"
#include "platform/system/system_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

struct AreaTarget {
  MonitorItem monitor;  // captured whole; the area is cropped out of its frames
  std::int32_t x = 0;   // screen coordinates
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct PrimaryMonitorTarget {
  std::optional<MonitorItem> monitor;  // none when the listing held no monitor
};
struct MonitorTarget {
  MonitorItem monitor;
};
struct WindowByHwndTarget {
  std::int64_t hwnd = 0;  // on Linux the X11 window id
};

using CaptureTarget = std::variant<AreaTarget, PrimaryMonitorTarget, MonitorTarget, WindowByHwndTarget>;

MonitorItem monitor_item(const MonitorInfo& monitor);

// Left and top edges inclusive, right and bottom exclusive; the first in list order.
std::optional<MonitorInfo> find_monitor_at_point(const std::vector<MonitorInfo>& monitors, std::int64_t x,
                                                 std::int64_t y);

// The primary monitor of a list (the first when none is marked).
std::optional<MonitorInfo> primary_monitor(const std::vector<MonitorInfo>& monitors);

// Refuses what would break the pipeline before anything starts: a frame rate of 0
// or above 240, an area under 2 px or mostly outside its monitor. Whoever builds a
// recorder asks this first, before it makes a folder for the capture.
Status validate_capture_request(std::uint32_t fps, const CaptureTarget& target);

}  // namespace vantelor
