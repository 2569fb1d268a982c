#pragma once
// From the options of start_recording to what the recorder captures: the target
// resolved against the monitor and window lists, the recorder's target, and the
// geometry the cursor tracker maps positions with.
#include "session/recording_options.h"
#include "recorder/capture_target.h"
#include "platform/capture/capture_backend.h"
#include "platform/system/system_backend.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

struct ResolvedArea {
  std::uint32_t display_id = 0;
  std::int32_t monitor_x = 0;
  std::int32_t monitor_y = 0;
  CaptureArea area;
};
struct ResolvedFallback {};
struct ResolvedWindow {
  std::string title;
  std::int64_t hwnd = 0;  // the window found, so it is captured by handle
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct ResolvedMonitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t display_id = 0;
};
using ResolvedTarget = std::variant<ResolvedArea, ResolvedFallback, ResolvedWindow, ResolvedMonitor>;

// The lists are built only when a mode needs them.
struct TargetLists {
  std::function<std::vector<MonitorInfo>()> monitors;
  std::function<WindowListResult()> windows;
};

std::variant<ResolvedTarget, std::string> resolve_capture_target(const RecordingOptions& options,
                                                                  const TargetLists& lists);

// Left and top edges inclusive, right and bottom exclusive; the first in list order.
std::optional<MonitorInfo> find_monitor_at_point(const std::vector<MonitorInfo>& monitors, std::int64_t x,
                                                 std::int64_t y);

CaptureTarget to_recorder_target(const ResolvedTarget& target, const std::string& capture_mode,
                                 const std::optional<Isize>& windows_hwnd);

struct CursorGeometry {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  double scale = 1.0;
};
// `primary` sizes the fallback target (the whole primary screen).
CursorGeometry cursor_geometry(const ResolvedTarget& target, const std::optional<MonitorInfo>& primary);

// The title of the window the target resolved to, for the folder label.
std::optional<std::string> resolved_window_title(const ResolvedTarget& target);

// The primary monitor of a list (the first when none is marked).
std::optional<MonitorInfo> primary_monitor(const std::vector<MonitorInfo>& monitors);

}  // namespace vantelor
