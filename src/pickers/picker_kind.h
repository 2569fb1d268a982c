#pragma once
// The three kinds of capture-target picker and what sets them apart: labels,
// page addresses, titles and log tags. One picker window covers each monitor.
#include "platform/system/system_backend.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

enum class PickerKind { Window, Monitor, Area };

struct PickerKindInfo {
  PickerKind kind;
  const char* label_prefix;
  const char* page;  // the page address before the display index
  const char* title;
  const char* tag;
  bool prints_progress;  // window and monitor pickers also tell standard output
};

const PickerKindInfo& picker_kind_info(PickerKind kind);
inline constexpr std::array<PickerKind, 3> kPickerKinds{PickerKind::Window, PickerKind::Monitor, PickerKind::Area};

bool has_prefix(std::string_view label, std::string_view prefix);
// A picker window of any kind.
bool is_picker_label(std::string_view label);

// The media choices of one open command, handed to every picker page.
struct PickerParams {
  std::optional<std::string> mic_device;
  std::optional<std::string> camera_device;
  bool system_audio_enabled = false;
};

nlohmann::ordered_json picker_params_json(const PickerParams& params);

// One monitor as its picker window sees it; logical values keep their fraction.
struct PickerMonitor {
  std::uint32_t index = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
  std::uint32_t display_id = 0;

  double logical_x() const { return x / scale_factor; }
  double logical_y() const { return y / scale_factor; }
  double logical_width() const { return width / scale_factor; }
  double logical_height() const { return height / scale_factor; }
};

// In enumeration order; a monitor with a scale of 0 or less counts as 1.
std::vector<PickerMonitor> picker_monitors(const std::vector<MonitorInfo>& monitors);

std::string picker_label(PickerKind kind, std::uint32_t index);
// Relative to the front end's pages, every query value percent-encoded.
std::string picker_page_address(PickerKind kind, std::uint32_t index, const PickerParams& params);

}  // namespace vantelor
