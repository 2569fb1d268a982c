#pragma once
// apply_zoom's work: every timeline piece re-encoded with its crop and scale, then
// the pieces joined and re-encoded once more into "recording_zoomed.mp4".
#include "base/outcome.h"
#include "edits/edit_tools.h"
#include "edits/zoom_timeline.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

std::vector<std::string> zoom_piece_args(const ZoomTimelineSegment& piece, VideoDimensions size,
                                         const std::filesystem::path& video, const std::vector<std::string>& encoder,
                                         const std::filesystem::path& output);

Status render_zoom_segments(const EditTools& tools, const std::filesystem::path& video,
                            const std::filesystem::path& output, const std::filesystem::path& folder,
                            const std::vector<ZoomRegion>& regions, VideoDimensions size, double duration);

}  // namespace vantelor
