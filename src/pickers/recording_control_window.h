#pragma once
// The recording-control window: a small frameless bar at the bottom right of the
// captured monitor (the primary one for window captures and every fallback),
// whose address carries the user's choices to the bar's page.
#include "platform/shell/shell_backend.h"
#include "platform/system/system_backend.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

inline constexpr const char* kRecordingControlLabel = "recording-control";

struct RecordingControlArgs {
  std::string capture_mode;
  std::optional<std::int32_t> target_monitor;
  std::optional<std::uint32_t> target_monitor_id;
  std::optional<std::int64_t> target_window_hwnd;
  std::optional<std::string> target_window_title;
  std::optional<nlohmann::ordered_json> capture_area;  // the raw value, as sent
  std::optional<std::string> mic_device;
  std::optional<std::string> camera_device;
  bool system_audio_enabled = false;
};

// "/?recording-control=true" and the nine parameters in order, each value percent-encoded.
std::string build_recording_control_url(const RecordingControlArgs& args);

// Logical size: 200 wide; the height by camera and audio rows.
WindowSize recording_control_size(const RecordingControlArgs& args);

struct LogicalPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPoint&) const = default;
};

LogicalPoint compute_recording_control_position(const RecordingControlArgs& args, const WindowSize& logical_size,
                                                const std::vector<MonitorInfo>& monitors);

struct RecordingControlHost {
  ShellBackend& shell;
  std::function<std::string(const std::string& page, const std::string& label)> address;
  std::function<std::vector<MonitorInfo>()> monitors;
  // A capture is running: its bar must not be replaced.
  std::function<bool()> capture_active;
  // How long a replaced bar is given to go away.
  std::chrono::milliseconds old_bar_wait{3000};
};

Status open_recording_control(RecordingControlHost& host, const RecordingControlArgs& args);

// Grows the bar to 200 x 260 for its error screen, keeping its bottom edge (not
// above the top of its monitor).
Status resize_recording_control_for_error(ShellBackend& shell,
                                                              const std::vector<MonitorInfo>& monitors);

// A title as log lines show it: at most 40 characters.
std::string title_for_log(const std::string& title);

}  // namespace vantelor
