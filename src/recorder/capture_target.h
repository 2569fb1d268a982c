#pragma once
// What the screen recorder is told to capture. Monitor handles are display ids
// (the monitor enumeration's `display_id`) widened to 64 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantelor {

struct AreaTarget {
  std::optional<std::uint64_t> monitor_handle;
  std::optional<std::int32_t> monitor_x;
  std::optional<std::int32_t> monitor_y;
  std::int32_t x = 0;  // screen coordinates
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct PrimaryMonitorTarget {};
struct MonitorTarget {
  std::uint64_t handle = 0;
};
struct WindowTarget {
  std::string title;
};
struct WindowByHwndTarget {
  std::int64_t hwnd = 0;
};

using CaptureTarget = std::variant<AreaTarget, PrimaryMonitorTarget, MonitorTarget, WindowTarget, WindowByHwndTarget>;

}  // namespace vantelor
