#pragma once
// Record arguments of the command surface, with their JSON keys in declaration order.
#include "autozoom/zoom_region.h"
#include "commands/decode.h"
#include "edits/silence_detect.h"
#include "edits/speed_timeline.h"

#include <optional>
#include <string>

namespace vantelor {

template <>
struct Decoder<float> {
  static std::string expected() { return "f32"; }
  static float decode(const DecodeInput& in) {
    if (!in.value.is_number()) throw invalid_type(in.value, expected());
    return in.value.get<float>();
  }
};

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
  std::optional<Isize> windows_hwnd;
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

template <>
struct RecordTraits<ZoomRegion> {
  static constexpr const char* name = "ZoomRegion";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &ZoomRegion::start_time);
    f("end_time", &ZoomRegion::end_time);
    f("target_x", &ZoomRegion::target_x);
    f("target_y", &ZoomRegion::target_y);
    f("zoom_level", &ZoomRegion::zoom_level);
  }
};

template <>
struct RecordTraits<SpeedRegion> {
  static constexpr const char* name = "SpeedRegion";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &SpeedRegion::start_time);
    f("end_time", &SpeedRegion::end_time);
    f("speed", &SpeedRegion::speed);
  }
};

template <>
struct RecordTraits<SilencePeriod> {
  static constexpr const char* name = "SilencePeriod";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &SilencePeriod::start_time);
    f("end_time", &SilencePeriod::end_time);
    f("compression_factor", &SilencePeriod::compression_factor);
  }
};

}  // namespace vantelor
