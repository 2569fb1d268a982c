#pragma once
// apply_speed's work: every piece re-encoded, the re-timed ones with scaled video
// timestamps and, when the video has sound, the same tempo change on its audio, so
// both keep one length; then the pieces joined by stream copy.
#include "base/outcome.h"
#include "edits/edit_tools.h"
#include "edits/speed_timeline.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

std::vector<std::string> speed_piece_args(const SpeedTimelineSegment& piece, bool has_audio,
                                          const std::filesystem::path& video, const std::vector<std::string>& encoder,
                                          const std::filesystem::path& output);

Status render_speed_segments(const EditTools& tools, const std::filesystem::path& video,
                             const std::filesystem::path& output, const std::filesystem::path& folder,
                             const std::vector<SpeedRegion>& regions);

}  // namespace vantelor
