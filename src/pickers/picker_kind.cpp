#include "pickers/picker_kind.h"

#include "base/url_codec.h"

namespace vantelor {

const PickerKindInfo& picker_kind_info(PickerKind kind) {
  static const std::array<PickerKindInfo, 3> table{{
      {PickerKind::Window, "window-picker-", "/window-picker?display=", "Window Picker", "[WINDOW_PICKER]", true},
      {PickerKind::Monitor, "monitor-picker-", "/monitor-picker?display=", "Monitor Picker", "[MONITOR_PICKER]", true},
      {PickerKind::Area, "area-selector-", "index.html?areaSelector=true&display=", "Select Area", "[AREA_SELECTOR]",
       false},
  }};
  return table[static_cast<std::size_t>(kind)];
}

bool has_prefix(std::string_view label, std::string_view prefix) { return label.substr(0, prefix.size()) == prefix; }

bool is_picker_label(std::string_view label) {
  for (PickerKind k : kPickerKinds) {
    if (has_prefix(label, picker_kind_info(k).label_prefix)) return true;
  }
  return false;
}

nlohmann::ordered_json picker_params_json(const PickerParams& p) {
  return {{"micDevice", p.mic_device ? nlohmann::ordered_json(*p.mic_device) : nlohmann::ordered_json()},
          {"cameraDevice", p.camera_device ? nlohmann::ordered_json(*p.camera_device) : nlohmann::ordered_json()},
          {"systemAudioEnabled", p.system_audio_enabled}};
}

std::vector<PickerMonitor> picker_monitors(const std::vector<MonitorInfo>& monitors) {
  std::vector<PickerMonitor> out;
  out.reserve(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorInfo& m = monitors[i];
    out.push_back({static_cast<std::uint32_t>(i), m.x, m.y, m.width, m.height,
                   m.scale_factor > 0 ? m.scale_factor : 1.0, m.display_id});
  }
  return out;
}

std::string picker_label(PickerKind kind, std::uint32_t index) {
  return picker_kind_info(kind).label_prefix + std::to_string(index);
}

std::string picker_page_address(PickerKind kind, std::uint32_t index, const PickerParams& p) {
  std::string out = picker_kind_info(kind).page + std::to_string(index);
  if (p.mic_device) out += "&micDevice=" + percent_encode(*p.mic_device);
  if (p.camera_device) out += "&cameraDevice=" + percent_encode(*p.camera_device);
  if (p.system_audio_enabled) out += "&systemAudioEnabled=true";
  return out;
}

}  // namespace vantelor
