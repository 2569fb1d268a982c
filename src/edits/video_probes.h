#pragma once
// What the edit commands need to know about a capture's video before cutting it.
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vantelor {

struct VideoDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const VideoDimensions&) const = default;
};

// The first video stream's size, asked of `ffprobe`.
Outcome<VideoDimensions> probe_video_dimensions(const std::filesystem::path& ffprobe,
                                                const std::filesystem::path& video);
// ffprobe's "W,H" answer.
Outcome<VideoDimensions> parse_dimensions_output(std::string_view out);

// The container duration; a text that does not read, or a length of 0 or less,
// fails with "Failed to get video duration" (a zero would pass for an empty video).
Outcome<double> probe_video_duration(const std::filesystem::path& video);

}  // namespace vantelor
