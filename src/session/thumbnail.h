#pragma once
// The still of a finished capture, "thumbnail.jpg", 1280 pixels wide.
#include <filesystem>

namespace vantelor {

// One second in (the first frame for shorter videos), then the first frame when
// that fails. Written through "thumbnail.jpg.tmp"; every problem is only logged.
void generate_recording_thumbnail(const std::filesystem::path& video, const std::filesystem::path& folder);

}  // namespace vantelor
