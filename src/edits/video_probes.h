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

// A frame rate as a fraction of whole numbers ("30/1", "30000/1001"); 0/0 when
// the stream states none.
struct FrameRate {
  std::uint32_t num = 0;
  std::uint32_t den = 0;
  bool known() const { return num > 0 && den > 0; }
  bool operator==(const FrameRate&) const = default;
};

// The first video stream's frame grid (its r_frame_rate, else its average rate).
Outcome<FrameRate> probe_video_frame_rate(const std::filesystem::path& ffprobe, const std::filesystem::path& video);
// ffprobe's "N/D" lines, the grid first; a line that does not read counts as unknown.
FrameRate parse_frame_rate_output(std::string_view out);

// The container duration; a text that does not read, or a length of 0 or less,
// fails with "Failed to get video duration" (a zero would pass for an empty video).
Outcome<double> probe_video_duration(const std::filesystem::path& video);

}  // namespace vantelor
