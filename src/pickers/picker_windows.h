#pragma once
// The picker windows: opened one per monitor by the three open commands, reused
// by a second open of the same kind, destroyed by the close commands and by the
// opening of another kind.
#include "pickers/picker_kind.h"
#include "platform/shell/shell_backend.h"

#include <functional>
#include <optional>
#include <string>

namespace vantelor {

// What the picker windows need from the application, handed down by the commands.
struct PickerHost {
  ShellBackend& shell;
  // The full window address of a relative page address, for the window label.
  std::function<std::string(const std::string& page, const std::string& label)> address;
  std::function<std::vector<MonitorInfo>()> monitors;
  // An event to every page of the application.
  std::function<void(const std::string& event, const nlohmann::ordered_json& payload)> broadcast;
  // A still of the monitor, taken before its picker window is built or shown
  // again, for the page to draw under its dim layer (the browser paints its pages
  // opaque here); may be empty.
  std::function<void(const PickerMonitor& monitor)> before_show;
};

// The open sequence; done once every monitor was handled, else the error text.
Status open_pickers(PickerHost& host, PickerKind kind, const PickerParams& params);

// Destroys every window of the two other kinds.
void close_other_pickers(ShellBackend& shell, PickerKind kind);

// The three close commands; they never fail.
void close_window_pickers(ShellBackend& shell);
void close_monitor_pickers(ShellBackend& shell);
void close_area_selectors(ShellBackend& shell);

// "HWND(0x…)": a native window id as the overlay log lines write it.
std::string native_handle_text(unsigned long id);
// Keep-above, out of the taskbar and pager, raised; the log line names the X window.
Status configure_overlay_window(ShellWindow& window);

}  // namespace vantelor
