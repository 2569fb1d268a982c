#pragma once
// A still of one monitor, taken just before its picker window is shown. The
// browser paints its app windows opaque on this platform, so a picker page draws
// this still under its dim layer to show what the user is choosing from.
#include "platform/capture/capture_backend.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vantelor {

// One frame of the monitor as a PNG at `file`.
Status write_monitor_still(CaptureBackend& capture, const MonitorItem& monitor, const std::filesystem::path& file,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

// Where the still of the display at `index` is kept.
std::filesystem::path monitor_still_path(const std::filesystem::path& folder, std::uint32_t index);

}  // namespace vantelor
