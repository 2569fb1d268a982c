#pragma once
// The FFmpeg and ffprobe one edit command runs, looked up once at its start: every
// child of the run comes from the same build, and ffprobe always from beside FFmpeg.
#include "base/outcome.h"

#include <filesystem>

namespace vantelor {

struct EditTools {
  std::filesystem::path ffmpeg;
  std::filesystem::path ffprobe;  // empty when the build ships none beside FFmpeg
};

// Fails with "FFmpeg not found" when no FFmpeg can be named by an absolute path.
Outcome<EditTools> find_edit_tools();

}  // namespace vantelor
