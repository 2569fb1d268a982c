#pragma once
// What a page asks a capture to record, as the start command receives it.
#include "base/json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vantelor {

struct CaptureArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
template <>
struct RecordTraits<CaptureArea> {
  static constexpr const char* name = "CaptureArea";
  template <class F>
  static void fields(F&& f) {
    f("x", &CaptureArea::x);
    f("y", &CaptureArea::y);
    f("width", &CaptureArea::width);
    f("height", &CaptureArea::height);
  }
};

struct CameraRecordingConfig {
  bool enabled = false;
  std::string device_id;
  std::string resolution;
};
template <>
struct RecordTraits<CameraRecordingConfig> {
  static constexpr const char* name = "CameraRecordingConfig";
  template <class F>
  static void fields(F&& f) {
    f("enabled", &CameraRecordingConfig::enabled);
    f("device_id", &CameraRecordingConfig::device_id);
    f("resolution", &CameraRecordingConfig::resolution);
  }
};

struct RecordingOptions {
  std::string capture_mode;
  std::optional<std::string> target_window;
  std::optional<Usize> target_monitor;
  std::optional<std::uint32_t> target_monitor_id;
  std::optional<CaptureArea> capture_area;
  std::optional<Isize> windows_hwnd;  // the window to capture; on Linux its X11 window id
  std::uint32_t fps = 0;
  std::string resolution;
  std::optional<std::string> audio_device;
  bool include_system_audio = false;
  bool include_microphone = false;
  bool enable_auto_edit = false;
  std::optional<CameraRecordingConfig> camera;
};
template <>
struct RecordTraits<RecordingOptions> {
  static constexpr const char* name = "RecordingOptions";
  template <class F>
  static void fields(F&& f) {
    f("capture_mode", &RecordingOptions::capture_mode);
    f("target_window", &RecordingOptions::target_window);
    f("target_monitor", &RecordingOptions::target_monitor);
    f("target_monitor_id", &RecordingOptions::target_monitor_id);
    f("capture_area", &RecordingOptions::capture_area);
    f("windows_hwnd", &RecordingOptions::windows_hwnd);
    f("fps", &RecordingOptions::fps);
    f("resolution", &RecordingOptions::resolution);
    f("audio_device", &RecordingOptions::audio_device);
    f("include_system_audio", &RecordingOptions::include_system_audio);
    f("include_microphone", &RecordingOptions::include_microphone);
    f("enable_auto_edit", &RecordingOptions::enable_auto_edit);
    f("camera", &RecordingOptions::camera);
  }
};

}  // namespace vantelor
