#pragma once
// Cutting a capture's video by stream copy: one range into "recording_trimmed.mp4",
// or pieces at split points into "segment_1.mp4", "segment_2.mp4" ...
#include "base/outcome.h"
#include "edits/edit_tools.h"

#include <filesystem>
#include <vector>

namespace vantelor {

struct VideoPiece {
  double start = 0;
  double end = 0;
  bool operator==(const VideoPiece&) const = default;
};

// The FFmpeg arguments of one stream-copy cut.
std::vector<std::string> copy_cut_args(double start, double length, const std::filesystem::path& input,
                                       const std::filesystem::path& output);

// Points sorted; those at or below 0, repeated, or at or past the end give no cut.
std::vector<VideoPiece> split_pieces(std::vector<double> points, double duration);

// Each cut goes through the work folder and is renamed into place once complete.
Outcome<std::filesystem::path> trim_copy(const EditTools& tools, const std::filesystem::path& folder,
                                         const std::filesystem::path& video, double start, double length);
Outcome<std::vector<std::filesystem::path>> split_copy(const EditTools& tools, const std::filesystem::path& folder,
                                                       const std::filesystem::path& video,
                                                       const std::vector<VideoPiece>& pieces);

}  // namespace vantelor
