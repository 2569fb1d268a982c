#include "session/capture_options.h"

#include "base/logger.h"

namespace vantelor {

namespace {

using Resolution = Outcome<ResolvedTarget>;

Resolution found(ResolvedTarget target) { return target; }

Resolution resolve_monitor(const RecordingOptions& o, const TargetLists& lists) {
  const std::vector<MonitorInfo> monitors = lists.monitors();
  const MonitorInfo* chosen = nullptr;
  if (o.target_monitor_id) {
    for (const MonitorInfo& m : monitors) {
      if (m.display_id == *o.target_monitor_id) {
        chosen = &m;
        break;
      }
    }
    if (!chosen) return fail("Monitor with display ID " + std::to_string(*o.target_monitor_id) + " not found");
  } else if (o.target_monitor) {
    const std::uint64_t index = o.target_monitor->value;
    LOG_WARN("[RECORDING] Using deprecated target_monitor index {}. Please use target_monitor_id instead.", index);
    if (index >= monitors.size()) return fail("Monitor at index " + std::to_string(index) + " not found");
    chosen = &monitors[index];
  } else {
    return fail("Monitor not specified (target_monitor_id or target_monitor required)");
  }
  return found(ResolvedMonitor{chosen->x, chosen->y, chosen->width, chosen->height, chosen->display_id});
}

Resolution resolve_window_by_title(const RecordingOptions& o, const TargetLists& lists) {
  if (!o.target_window) return fail("Window title not specified");
  const WindowListResult list = lists.windows();
  if (!list) return fail("Failed to get windows: " + list.error());
  for (const CaptureWindowInfo& w : *list) {
    if (w.title != *o.target_window) continue;
    LOG_INFO("Found window '{}' at ({}, {}) with size {}x{}", w.title, w.x, w.y, w.width, w.height);
    return found(ResolvedWindow{*o.target_window, w.hwnd, w.x, w.y, w.width, w.height});
  }
  return fail("Window '" + *o.target_window + "' not found");
}

Resolution resolve_window_by_handle(const RecordingOptions& o, const TargetLists& lists) {
  if (!o.windows_hwnd) return fail("Windows HWND not specified");
  const WindowListResult list = lists.windows();
  if (!list) return fail("Failed to get windows: " + list.error());
  for (const CaptureWindowInfo& w : *list) {
    if (w.hwnd != o.windows_hwnd->value) continue;
    LOG_INFO("Found window by HWND {} '{}' at ({}, {}) with size {}x{}", w.hwnd, w.title, w.x, w.y, w.width,
             w.height);
    return found(ResolvedWindow{w.title, w.hwnd, w.x, w.y, w.width, w.height});
  }
  return fail("Window with HWND " + std::to_string(o.windows_hwnd->value) + " not found");
}

Resolution resolve_area(const RecordingOptions& o, const TargetLists& lists) {
  if (!o.capture_area) return fail("Capture area not specified");
  const CaptureArea& a = *o.capture_area;
  LOG_INFO("Custom area: ({}, {}) with size {}x{}", a.x, a.y, a.width, a.height);
  const std::vector<MonitorInfo> monitors = lists.monitors();
  // 64-bit: a width near 2^32 must not wrap the centre onto another monitor.
  const std::int64_t cx = std::int64_t(a.x) + std::int64_t(a.width / 2);
  const std::int64_t cy = std::int64_t(a.y) + std::int64_t(a.height / 2);
  const auto monitor = find_monitor_at_point(monitors, cx, cy);
  if (!monitor) return fail("No monitor contains the selected area");
  LOG_INFO("Area capture: screen coords ({}, {}), monitor '{}' at ({}, {}), HMONITOR={}", a.x, a.y, monitor->name,
           monitor->x, monitor->y, monitor->display_id);
  return found(ResolvedArea{monitor->display_id, monitor->x, monitor->y, monitor->width, monitor->height, a});
}

}  // namespace

Outcome<ResolvedTarget> resolve_capture_target(const RecordingOptions& options, const TargetLists& lists) {
  const std::string& mode = options.capture_mode;
  if (mode == "monitor") return resolve_monitor(options, lists);
  if (mode == "window") return resolve_window_by_title(options, lists);
  if (mode == "windows_window") return resolve_window_by_handle(options, lists);
  if (mode == "area" || mode == "custom_area") return resolve_area(options, lists);
  return found(ResolvedFallback{primary_monitor(lists.monitors())});
}

CaptureTarget to_recorder_target(const ResolvedTarget& target, const std::string& capture_mode,
                                 const std::optional<Isize>& windows_hwnd) {
  if (capture_mode == "windows_window" && windows_hwnd) {
    LOG_INFO("Target: Window by HWND {}", windows_hwnd->value);
    return WindowByHwndTarget{windows_hwnd->value};
  }
  if (const auto* f = std::get_if<ResolvedFallback>(&target)) {
    LOG_INFO("Target: Primary monitor (fallback)");
    if (!f->primary) return PrimaryMonitorTarget{};
    return PrimaryMonitorTarget{monitor_item(*f->primary)};
  }
  if (const auto* m = std::get_if<ResolvedMonitor>(&target)) {
    LOG_INFO("Target: Monitor (HMONITOR: {})", m->display_id);
    return MonitorTarget{MonitorItem{m->display_id, m->x, m->y, m->width, m->height}};
  }
  if (const auto* w = std::get_if<ResolvedWindow>(&target)) {
    // The title was matched once, here; capturing by handle keeps a second
    // window with a similar title from being taken instead.
    LOG_INFO("Target: Window '{}'", w->title);
    return WindowByHwndTarget{w->hwnd};
  }
  const auto& a = std::get<ResolvedArea>(target);
  LOG_INFO("Target: Area ({}, {}) {}x{}", a.area.x, a.area.y, a.area.width, a.area.height);
  return AreaTarget{MonitorItem{a.display_id, a.monitor_x, a.monitor_y, a.monitor_width, a.monitor_height}, a.area.x,
                    a.area.y, a.area.width, a.area.height};
}

CursorGeometry cursor_geometry(const ResolvedTarget& target) {
  if (const auto* m = std::get_if<ResolvedMonitor>(&target)) {
    LOG_INFO("[CURSOR_OFFSET] Monitor mode: offset=({}, {}) (physical pixels)", m->x, m->y);
    LOG_INFO("[CURSOR_SCALE] Monitor mode: using scale_factor=1.0 (physical coordinates)");
    return {m->width, m->height, m->x, m->y, 1.0};
  }
  if (const auto* w = std::get_if<ResolvedWindow>(&target)) return {w->width, w->height, w->x, w->y, 1.0};
  if (const auto* a = std::get_if<ResolvedArea>(&target)) {
    return {a->area.width, a->area.height, a->area.x, a->area.y, 1.0};
  }
  if (const auto& primary = std::get<ResolvedFallback>(target).primary) return {primary->width, primary->height, 0, 0, 1.0};
  return {};
}

std::optional<std::string> resolved_window_title(const ResolvedTarget& target) {
  if (const auto* w = std::get_if<ResolvedWindow>(&target)) return w->title;
  return std::nullopt;
}

}  // namespace vantelor
