#include "pickers/picker_windows.h"

#include "base/logger.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

// Window and monitor pickers also tell standard output, for whoever started the app.
void print_line(const PickerKindInfo& info, const std::string& line) {
  if (!info.prints_progress) return;
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int whole(double logical) { return static_cast<int>(std::lround(logical)); }

std::string kind_noun(PickerKind kind) {
  switch (kind) {
    case PickerKind::Window: return "Window picker ";
    case PickerKind::Monitor: return "Monitor picker ";
    case PickerKind::Area: return "[AREA_SELECTOR] ";
  }
  return {};
}

void log_creating(const PickerKindInfo& info, const std::string& label, const PickerMonitor& m) {
  const std::string logical = fmt::format("Logical=({:.1f}, {:.1f}) size {:.1f}x{:.1f}, DPI scale={:.2f}", m.logical_x(),
                                          m.logical_y(), m.logical_width(), m.logical_height(), m.scale_factor);
  switch (info.kind) {
    case PickerKind::Window:
      LOG_INFO("Creating window picker {} at Physical=({}, {}) size {}x{}, {}", label, m.x, m.y, m.width, m.height,
               logical);
      print_line(info, fmt::format("[WINDOW_PICKER] Creating window {} at Physical=({}, {}) {}x{}, "
                                   "Logical=({:.1f}, {:.1f}) {:.1f}x{:.1f}",
                                   label, m.x, m.y, m.width, m.height, m.logical_x(), m.logical_y(),
                                   m.logical_width(), m.logical_height()));
      break;
    case PickerKind::Monitor:
      LOG_INFO("Creating monitor picker {} at ({}, {}) physical pixels, size {}x{} physical pixels (scale_factor: {})",
               label, m.x, m.y, m.width, m.height, m.scale_factor);
      print_line(info, fmt::format("[MONITOR_PICKER] Creating window {} at ({}, {}) physical, size {}x{} physical "
                                   "(DPI scale: {})",
                                   label, m.x, m.y, m.width, m.height, m.scale_factor));
      print_line(info, fmt::format("[MONITOR_PICKER] Logical position ({:.1f}, {:.1f}), size {:.1f}x{:.1f}",
                                   m.logical_x(), m.logical_y(), m.logical_width(), m.logical_height()));
      break;
    case PickerKind::Area:
      LOG_INFO("[AREA_SELECTOR] Creating {} at Physical=({}, {}) size {}x{}, {}", label, m.x, m.y, m.width, m.height,
               logical);
      break;
  }
}

void log_error(const PickerKindInfo& info, const std::string& line) {
  LOG_ERROR("{}", line);
  print_line(info, line);
}

void update_existing(PickerHost& host, const PickerKindInfo& info, ShellWindow& window, const PickerMonitor& m,
                     const PickerParams& params) {
  LOG_INFO("{}{} already exists, updating position/size and showing", kind_noun(info.kind), window.label());
  (void)window.set_position({whole(m.logical_x()), whole(m.logical_y())});
  (void)window.set_size({whole(m.logical_width()), whole(m.logical_height())});
  // The page reloads its still on this update.
  if (host.broadcast) host.broadcast("picker-params-update", picker_params_json(params));
  (void)window.show();
  (void)window.set_focus();
}

// One picker window, built hidden and shown once it is configured as an overlay.
// True when the window exists afterwards.
bool create_picker_window(PickerHost& host, const PickerKindInfo& info, const PickerMonitor& m,
                          const PickerParams& params) {
  const std::string label = picker_label(info.kind, m.index);
  if (auto existing = host.shell.get_window(label)) {
    update_existing(host, info, *existing, m, params);
    return true;
  }
  log_creating(info, label, m);
  WindowOptions o;
  o.label = label;
  o.url = host.address(picker_page_address(info.kind, m.index, params), label);
  o.title = info.title;
  o.size = {whole(m.logical_width()), whole(m.logical_height())};
  o.position = WindowPosition{whole(m.logical_x()), whole(m.logical_y())};
  o.resizable = false;
  o.visible = false;
  o.decorations = false;
  o.transparent = true;
  o.always_on_top = true;
  o.skip_taskbar = true;
  WindowBuild built = host.shell.create_window(o);
  if (!built.window) {
    log_error(info, fmt::format("{} Failed to create window {}: {}", info.tag, label, built.error));
    std::this_thread::sleep_for(100ms);
    return false;
  }
  std::this_thread::sleep_for(50ms);
  if (auto e = configure_overlay_window(*built.window); !e) {
    log_error(info, fmt::format("{} Failed to configure overlay: {}", info.tag, e.error()));
  }
  if (auto e = built.window->show(); !e) LOG_ERROR("{} Failed to show window: {}", info.tag, e.error());
  if (auto e = built.window->set_focus(); !e) LOG_ERROR("{} Failed to focus window: {}", info.tag, e.error());
  LOG_INFO("{}{} created and shown", kind_noun(info.kind), label);
  print_line(info, fmt::format("{} Window {} created and shown", info.tag, label));
  std::this_thread::sleep_for(100ms);
  return true;
}

// Every still before any window of this opening: the browser maps a new app
// window at once, before it is shown, and a picker on screen would be in its own
// still, or in its neighbour's. A picker already shown keeps the still it has.
void take_stills(PickerHost& host, const PickerKindInfo& info, const std::vector<PickerMonitor>& monitors) {
  if (!host.before_show) return;
  for (const PickerMonitor& m : monitors) {
    auto existing = host.shell.get_window(picker_label(info.kind, m.index));
    if (!existing || !existing->snapshot().visible) host.before_show(m);
  }
}

std::vector<ShellWindowPtr> windows_with_prefix(ShellBackend& shell, std::string_view prefix) {
  std::vector<ShellWindowPtr> out;
  for (auto& w : shell.windows()) {
    if (has_prefix(w->label(), prefix)) out.push_back(w);
  }
  return out;
}

void show_main(ShellBackend& shell, const char* log_line) {
  if (auto main = shell.get_window("main")) {
    LOG_INFO("{}", log_line);
    (void)main->show();
    (void)main->set_focus();
  }
}

void destroy_all(const std::vector<ShellWindowPtr>& windows, const char* tag) {
  for (auto& w : windows) {
    LOG_INFO("{} Destroying window: {}", tag, w->label());
    if (auto e = w->destroy(); !e) LOG_WARN("{} Failed to destroy {}: {}", tag, w->label(), e.error());
  }
}

}  // namespace

std::string native_handle_text(unsigned long id) { return fmt::format("HWND(0x{:x})", id); }

Status configure_overlay_window(ShellWindow& window) {
  if (!window.alive()) return fail(std::string("Failed to get HWND: ") + kWindowGone);
  if (auto e = window.configure_overlay(); !e) return fail("Failed to get HWND: " + e.error());
  LOG_INFO("[WINDOW_OVERLAY] Configured overlay window with HWND: {}",
           native_handle_text(window.snapshot().native_window));
  return done();
}

Status open_pickers(PickerHost& host, PickerKind kind, const PickerParams& params) {
  const PickerKindInfo& info = picker_kind_info(kind);
  switch (kind) {
    case PickerKind::Window:
      LOG_INFO("[WINDOW_PICKER] Opening window picker on Windows (async)");
      print_line(info, "[WINDOW_PICKER] Starting window picker on Windows (async)...");
      break;
    case PickerKind::Monitor:
      LOG_INFO("[MONITOR_PICKER] Opening monitor picker on Windows (async)");
      print_line(info, "[MONITOR_PICKER] Starting monitor picker on Windows (async)...");
      break;
    case PickerKind::Area: LOG_INFO("[AREA_SELECTOR] Opening area selector on all displays (Windows async)"); break;
  }
  close_other_pickers(host.shell, kind);
  // The monitors are read before main is hidden: with none to cover, main must
  // stay on screen.
  const std::vector<PickerMonitor> monitors = picker_monitors(host.monitors());
  LOG_INFO("{} Found {} monitors", info.tag, monitors.size());
  print_line(info, fmt::format("{} Found {} monitors", info.tag, monitors.size()));
  if (monitors.empty()) return fail("No monitors found");
  auto main = host.shell.get_window("main");
  if (main) {
    LOG_INFO("{} Hiding main window", info.tag);
    (void)main->hide();
  }
  take_stills(host, info, monitors);
  bool any_window = false;
  try {
    for (const PickerMonitor& m : monitors) any_window = create_picker_window(host, info, m, params) || any_window;
  } catch (const std::exception& e) {
    if (main) show_main(host.shell, "[SAFE_CLOSE] Showing main window");
    return fail(std::string("Task join error: ") + e.what());
  }
  if (!any_window && main) {
    (void)main->show();
    (void)main->set_focus();
  }
  if (kind == PickerKind::Area) {
    LOG_INFO("[AREA_SELECTOR] Area selector opened successfully on all displays");
  } else {
    print_line(info, fmt::format("{} Windows {} picker setup complete", info.tag,
                                 kind == PickerKind::Window ? "window" : "monitor"));
  }
  return done();
}

void close_other_pickers(ShellBackend& shell, PickerKind kind) {
  const PickerKindInfo& info = picker_kind_info(kind);
  for (auto& w : shell.windows()) {
    const std::string& label = w->label();
    if (!is_picker_label(label) || has_prefix(label, info.label_prefix)) continue;
    LOG_INFO("{} Closing other picker window: {}", info.tag, label);
    if (auto e = w->destroy(); !e) LOG_WARN("{} Failed to destroy {}: {}", info.tag, label, e.error());
  }
}

void close_window_pickers(ShellBackend& shell) {
  LOG_INFO("[SAFE_CLOSE] Closing window picker windows");
  show_main(shell, "[SAFE_CLOSE] Showing main window");
  auto windows = windows_with_prefix(shell, "window-picker-");
  LOG_INFO("[SAFE_CLOSE] Found {} window picker windows", windows.size());
  destroy_all(windows, "[SAFE_CLOSE]");
  LOG_INFO("[SAFE_CLOSE] All window picker windows destroyed");
}

void close_monitor_pickers(ShellBackend& shell) {
  static std::mutex busy_mutex;
  static bool busy = false;  // guarded by busy_mutex
  {
    std::lock_guard lock(busy_mutex);
    if (busy) {
      LOG_WARN("close_monitor_picker already in progress, ignoring duplicate call");
      return;
    }
    busy = true;
  }
  LOG_INFO("[SAFE_CLOSE] Closing monitor picker windows");
  show_main(shell, "[SAFE_CLOSE] Showing main window");
  auto windows = windows_with_prefix(shell, "monitor-picker-");
  LOG_INFO("[SAFE_CLOSE] Found {} monitor picker windows", windows.size());
  destroy_all(windows, "[SAFE_CLOSE]");
  {
    std::lock_guard lock(busy_mutex);
    busy = false;
  }
  LOG_INFO("[SAFE_CLOSE] All monitor picker windows destroyed");
}

void close_area_selectors(ShellBackend& shell) {
  static std::atomic<bool> busy{false};
  if (busy.exchange(true)) {
    LOG_WARN("[AREA_SELECTOR] close_area_selector already in progress, ignoring duplicate call");
    return;
  }
  LOG_INFO("[AREA_SELECTOR] Closing area selectors");
  auto windows = windows_with_prefix(shell, "area-selector-");
  LOG_INFO("[AREA_SELECTOR] Found {} area selector windows to close", windows.size());
  destroy_all(windows, "[AREA_SELECTOR]");
  show_main(shell, "[AREA_SELECTOR] Showing main window");
  busy.store(false);
}

}  // namespace vantelor
