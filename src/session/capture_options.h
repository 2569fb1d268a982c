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
  std::uint32_t display_id = 0;  // the monitor holding the area's centre
  std::int32_t monitor_x = 0;
  std::int32_t monitor_y = 0;
  std::uint32_t monitor_width = 0;
  std::uint32_t monitor_height = 0;
  CaptureArea area;
};
// The primary monitor, as the same listing reported it; none on a desktop without monitors.
struct ResolvedFallback {
  std::optional<MonitorInfo> primary;
};
struct ResolvedWindow {
  std::string title;
  std::int64_t hwnd = 0;  // the window found, so it is captured by handle (on Linux its X11 window id)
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

// Each list is built at most once per start, and only when a mode needs it.
struct TargetLists {
  std::function<std::vector<MonitorInfo>()> monitors;
  std::function<WindowListResult()> windows;
};

Outcome<ResolvedTarget> resolve_capture_target(const RecordingOptions& options, const TargetLists& lists);

// What the recorder captures, made from the target found: it looks nothing up again.
CaptureTarget to_recorder_target(const ResolvedTarget& target, const std::string& capture_mode,
                                 const std::optional<Isize>& windows_hwnd);

struct CursorGeometry {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  double scale = 1.0;
};
CursorGeometry cursor_geometry(const ResolvedTarget& target);

// The title of the window the target resolved to, for the folder label.
std::optional<std::string> resolved_window_title(const ResolvedTarget& target);

}  // namespace vantelor
