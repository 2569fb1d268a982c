#pragma once
// apply_zoom's work: every timeline piece re-encoded with its crop and scale, then
// the pieces joined and re-encoded once more into "recording_zoomed.mp4".
//
// The pieces carry the picture only; the join takes the sound whole from the source.
// Zooming changes no timing, and sound cut into pieces would not add up: each AAC
// piece brings its own priming and padding, so the audio would drift a little
// further behind with every piece, and its lead would shift the joined picture.
#include "base/outcome.h"
#include "edits/edit_tools.h"
#include "edits/zoom_timeline.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

std::vector<std::string> zoom_piece_args(const ZoomTimelineSegment& piece, VideoDimensions size, FrameRate rate,
                                         const std::filesystem::path& video, const std::vector<std::string>& encoder,
                                         const std::filesystem::path& output);

// The join's inputs and options after the join list: the source for its sound
// (if it has any), the encoder, and AAC at 128k.
std::vector<std::string> zoom_join_options(const std::filesystem::path& video, const std::vector<std::string>& encoder);

Status render_zoom_segments(const EditTools& tools, const std::filesystem::path& video,
                            const std::filesystem::path& output, const std::filesystem::path& folder,
                            const std::vector<ZoomRegion>& regions, VideoDimensions size, double duration);

}  // namespace vantelor
