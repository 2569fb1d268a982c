#include "pickers/recording_control_window.h"

#include "base/logger.h"
#include "base/url_codec.h"
#include "base/utf8.h"
#include "pickers/picker_kind.h"
#include "pickers/picker_windows.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <thread>

namespace vantelor {
namespace {

// Sums of two 64-bit values that must not wrap.
__extension__ typedef __int128 Wide;

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

constexpr int kBarWidth = 200;
constexpr double kRightMargin = 40;
constexpr double kBottomMargin = 60;
constexpr int kErrorHeight = 260;

template <class T>
std::string debug_optional(const std::optional<T>& v) {
  if (!v) return "None";
  if constexpr (std::is_same_v<T, std::string>) {
    return "Some(\"" + title_for_log(*v) + "\")";
  } else if constexpr (std::is_same_v<T, Json>) {
    return "Some(" + v->dump() + ")";
  } else {
    return "Some(" + std::to_string(*v) + ")";
  }
}

std::optional<MonitorInfo> primary_of(const std::vector<MonitorInfo>& monitors) {
  for (const auto& m : monitors) {
    if (m.is_primary) return m;
  }
  return std::nullopt;
}

bool is_integer(const Json& area, const char* key) {
  auto it = area.find(key);
  return it != area.end() && (it->is_number_integer());
}

std::int64_t integer(const Json& area, const char* key) {
  const Json& v = area.at(key);
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  return v.get<std::int64_t>();
}

bool contains(const MonitorInfo& m, std::int64_t x, std::int64_t y) {
  return m.x <= x && x < std::int64_t(m.x) + m.width && m.y <= y && y < std::int64_t(m.y) + m.height;
}

// nullopt: the fallback; a monitor: the one chosen by the capture's target.
std::optional<MonitorInfo> target_monitor(const RecordingControlArgs& a, const std::vector<MonitorInfo>& monitors) {
  if (a.capture_mode == "area" || a.capture_mode == "custom_area") {
    const Json* area = a.capture_area ? &*a.capture_area : nullptr;
    if (!area || !area->is_object() || !is_integer(*area, "x") || !is_integer(*area, "y") ||
        !is_integer(*area, "width") || !is_integer(*area, "height")) {
      return primary_of(monitors);
    }
    // Halves truncate toward zero; 128-bit sums keep huge values from wrapping.
    const Wide cx = Wide(integer(*area, "x")) + integer(*area, "width") / 2;
    const Wide cy = Wide(integer(*area, "y")) + integer(*area, "height") / 2;
    if (cx < std::numeric_limits<std::int64_t>::min() || cx > std::numeric_limits<std::int64_t>::max() ||
        cy < std::numeric_limits<std::int64_t>::min() || cy > std::numeric_limits<std::int64_t>::max()) {
      return std::nullopt;
    }
    for (const auto& m : monitors) {
      if (contains(m, std::int64_t(cx), std::int64_t(cy))) return m;
    }
    return std::nullopt;
  }
  if (a.capture_mode == "monitor") {
    if (a.target_monitor_id) {
      for (const auto& m : monitors) {
        if (m.display_id == *a.target_monitor_id) return m;
      }
      return std::nullopt;
    }
    if (a.target_monitor) {
      if (*a.target_monitor < 0 || std::size_t(*a.target_monitor) >= monitors.size()) return std::nullopt;
      return monitors[std::size_t(*a.target_monitor)];
    }
  }
  return primary_of(monitors);
}

struct PhysicalPoint {
  double x, y, scale;
};

PhysicalPoint bottom_right(const MonitorInfo& m, const WindowSize& size) {
  const double s = m.scale_factor > 0 ? m.scale_factor : 1.0;
  return {m.x + double(m.width) - s * size.width - kRightMargin,
          m.y + double(m.height) - s * size.height - kBottomMargin, s};
}

Status build_bar_window(ShellBackend& shell, const std::string& address, WindowSize size, LogicalPoint where) {
  WindowOptions o;
  o.label = kRecordingControlLabel;
  o.url = address;
  o.title = "Recording";
  o.size = size;
  o.position = WindowPosition{int(std::lround(where.x)), int(std::lround(where.y))};
  o.resizable = false;
  o.visible = false;
  o.decorations = false;
  o.transparent = true;
  o.always_on_top = true;
  o.skip_taskbar = false;
  WindowBuild built = shell.create_window(o);
  if (!built.window) return fail("Failed to create recording control window: " + built.error);
  ShellWindow& w = *built.window;
  // Linux stand-in: the browser paints its windows opaque, so there is no acrylic
  // to put behind the bar; the page draws its own dark backdrop.
  LOG_DEBUG("[RECORDING_CONTROL] acrylic backdrop (13,13,13,178) is not available here");
  // Linux stand-in: X11 cannot keep a window out of other programs' captures; the
  // flag is recorded so the shell reports it, and the bar may show in a monitor capture.
  if (auto e = w.set_capture_excluded(true); !e) {
    LOG_WARN("[RECORDING_CONTROL] Could not exclude from capture (requires Windows 10 2004+): {}", e.error());
  } else {
    LOG_INFO("[CAPTURE_EXCLUSION] Window {} capture exclusion set to: true",
             native_handle_text(w.snapshot().native_window));
    LOG_INFO("[RECORDING_CONTROL] Window excluded from screen capture");
  }
  if (auto e = w.show(); !e) LOG_ERROR("[RECORDING_CONTROL] Failed to show window: {}", e.error());
  if (auto e = w.set_focus(); !e) LOG_ERROR("[RECORDING_CONTROL] Failed to focus window: {}", e.error());
  LOG_INFO("[RECORDING_CONTROL] Recording control window created and shown");
  return done();
}

void close_picker_windows(ShellBackend& shell) {
  std::vector<ShellWindowPtr> pickers;
  for (auto& w : shell.windows()) {
    if (is_picker_label(w->label())) pickers.push_back(w);
  }
  LOG_INFO("[RECORDING_CONTROL] Closing {} picker/selector windows", pickers.size());
  for (auto& w : pickers) {
    LOG_INFO("[RECORDING_CONTROL] Closing picker window: {}", w->label());
    (void)w->hide();
    (void)w->close();
  }
}

// The old bar is asked to close and given time to go; a bar that stays is
// destroyed, so the new one can take the label.
void retire_old_bar(ShellBackend& shell, const ShellWindowPtr& old, std::chrono::milliseconds wait) {
  LOG_INFO("[RECORDING_CONTROL] Closing existing recording-control window");
  (void)old->close();
  const auto end = std::chrono::steady_clock::now() + wait;
  while (old->alive() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  if (old->alive()) {
    LOG_WARN("[RECORDING_CONTROL] The old recording-control window did not close in time; destroying it");
    (void)old->destroy();
  }
  (void)shell;
}

std::int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(v);
}

}  // namespace

std::string title_for_log(const std::string& title) {
  constexpr std::size_t kMaxBytes = 40;
  if (title.size() <= kMaxBytes) return title;
  return std::string(utf8_prefix(title, kMaxBytes)) + "...";
}

std::string build_recording_control_url(const RecordingControlArgs& a) {
  std::string url = "/?recording-control=true&captureMode=" + percent_encode(a.capture_mode);
  if (a.target_monitor) url += "&targetMonitor=" + std::to_string(*a.target_monitor);
  if (a.target_monitor_id) url += "&targetMonitorId=" + std::to_string(*a.target_monitor_id);
  if (a.target_window_hwnd) url += "&targetWindowHwnd=" + std::to_string(*a.target_window_hwnd);
  if (a.target_window_title) url += "&targetWindowTitle=" + percent_encode(*a.target_window_title);
  if (a.capture_area) url += "&captureArea=" + percent_encode(a.capture_area->dump());
  if (a.mic_device) url += "&micDevice=" + percent_encode(*a.mic_device);
  if (a.camera_device) url += "&cameraDevice=" + percent_encode(*a.camera_device);
  if (a.system_audio_enabled) url += "&systemAudioEnabled=true";
  return url;
}

WindowSize recording_control_size(const RecordingControlArgs& a) {
  const int rows = (a.mic_device ? 1 : 0) + (a.system_audio_enabled ? 1 : 0);
  const bool camera = a.camera_device.has_value();
  if (rows == 0) return {kBarWidth, camera ? 200 : 48};
  return {kBarWidth, (camera ? 188 : 56) + 52 * rows};
}

LogicalPoint compute_recording_control_position(const RecordingControlArgs& a, const WindowSize& size,
                                                const std::vector<MonitorInfo>& monitors) {
  PhysicalPoint p{100, 100, 1};
  if (auto m = target_monitor(a, monitors)) {
    p = bottom_right(*m, size);
    LOG_INFO("[RECORDING_CONTROL] Positioning at bottom-right of target monitor, physical=({}, {}), scale={}", p.x,
             p.y, p.scale);
  } else if (auto primary = primary_of(monitors)) {
    p = bottom_right(*primary, size);
  }
  const LogicalPoint out{p.x / p.scale, p.y / p.scale};
  LOG_INFO("[RECORDING_CONTROL] Windows: converting physical ({}, {}) to logical ({}, {}) with scale {}", p.x, p.y,
           out.x, out.y, p.scale);
  return out;
}

Status open_recording_control(RecordingControlHost& host, const RecordingControlArgs& a) {
  LOG_INFO(
      "[RECORDING_CONTROL] Opening recording control window (Windows async): mode={}, monitor={}, monitor_id={}, "
      "hwnd={}, title={}, area={}, mic={}, camera={}",
      title_for_log(a.capture_mode), debug_optional(a.target_monitor), debug_optional(a.target_monitor_id),
      debug_optional(a.target_window_hwnd), debug_optional(a.target_window_title), debug_optional(a.capture_area),
      debug_optional(a.mic_device), debug_optional(a.camera_device));
  if (auto old = host.shell.get_window(kRecordingControlLabel)) {
    // The bar owns the running capture; a second bar would start a second one.
    if (host.capture_active && host.capture_active()) return fail("A recording is already in progress");
    retire_old_bar(host.shell, old, host.old_bar_wait);
  }
  close_picker_windows(host.shell);
  const std::string url = build_recording_control_url(a);
  LOG_INFO("[RECORDING_CONTROL] Creating window with URL: {}", title_for_log(url));
  const WindowSize size = recording_control_size(a);
  LOG_INFO("[RECORDING_CONTROL] Window size: {}x{} (camera: {}, mic: {}, system_audio: {})", size.width, size.height,
           a.camera_device.has_value(), a.mic_device.has_value(), a.system_audio_enabled);
  const LogicalPoint where = compute_recording_control_position(a, size, host.monitors());
  return build_bar_window(host.shell, host.address(url, kRecordingControlLabel), size, where);
}

Status resize_recording_control_for_error(ShellBackend& shell,
                                                              const std::vector<MonitorInfo>& monitors) {
  auto bar = shell.get_window(kRecordingControlLabel);
  if (!bar) {
    LOG_INFO("[RECORDING_CONTROL] Error resize skipped: window not found");
    return done();
  }
  const WindowSnapshot s = bar->snapshot();
  // The bar's monitor: the one holding its centre.
  std::optional<MonitorInfo> current;
  for (const auto& m : monitors) {
    if (contains(m, s.position.x + s.size.width / 2, s.position.y + s.size.height / 2)) {
      current = m;
      break;
    }
  }
  const double scale = current && current->scale_factor > 0 ? current->scale_factor : 1.0;
  const std::int32_t x = saturate_i32(std::round(s.position.x * scale));
  const std::int32_t y = saturate_i32(std::round(s.position.y * scale));
  const std::int32_t h = saturate_i32(std::round(s.size.height * scale));
  const std::int32_t target = saturate_i32(std::round(scale * kErrorHeight));
  const std::int32_t delta = saturate_i32(double(target) - double(h));
  if (auto e = bar->set_size({kBarWidth, kErrorHeight}); !e) {
    return fail("Failed to resize recording control window: " + e.error());
  }
  LOG_INFO("[RECORDING_CONTROL] Error resize: position=({}, {}), size={}x{} -> target_height={} (scale_factor={}), "
           "delta={}",
           x, y, saturate_i32(std::round(s.size.width * scale)), h, target, scale, delta);
  if (delta <= 0) return done();
  std::int64_t new_y = std::int64_t(y) - delta;
  if (!current) {
    LOG_WARN("[RECORDING_CONTROL] Error resize: no current monitor, skipping top clamp");
  } else if (current->y > new_y) {
    LOG_INFO("[RECORDING_CONTROL] Error resize: clamping y {} to monitor top {}", new_y, current->y);
    new_y = current->y;
  }
  const WindowPosition logical{int(std::lround(x / scale)), int(std::lround(double(new_y) / scale))};
  if (auto e = bar->set_position(logical); !e) {
    return fail("Failed to reposition recording control window: " + e.error());
  }
  LOG_INFO("[RECORDING_CONTROL] Error resize: repositioned to ({}, {})", x, new_y);
  return done();
}

}  // namespace vantelor
