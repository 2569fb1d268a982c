#pragma once
// The still of a capture, "thumbnail.jpg", 1280 pixels wide, taken by FFmpeg. One
// routine serves the end of a capture and the library's generate_thumbnail.
#include "base/outcome.h"

#include <filesystem>
#include <string>

namespace vantelor {

// FFmpeg names its image muxer from the output's suffix, so the temporary file
// keeps ".jpg" at the end.
inline constexpr const char* kThumbnailTempName = "thumbnail.tmp.jpg";

// One second in (the first frame for videos shorter than that), then the first
// frame when that fails or writes nothing. The frame goes to the temporary file and
// is renamed into place only when complete; on failure the temporary file is
// removed, so no half-written thumbnail ever counts as present. Answers the
// thumbnail's path; an existing thumbnail is kept.
Outcome<std::string> grab_thumbnail_frame(const std::filesystem::path& video, const std::filesystem::path& thumbnail,
                                          const std::string& ffmpeg);

// The end of a capture: every problem is only logged.
void generate_recording_thumbnail(const std::filesystem::path& video, const std::filesystem::path& folder);

}  // namespace vantelor
