#pragma once
// The FFmpeg and ffprobe one edit command runs, looked up once at its start: every
// child of the run comes from the same build, and ffprobe always from beside FFmpeg.
#include "base/outcome.h"

#include <chrono>
#include <filesystem>

namespace vantelor {

struct EditTools {
  std::filesystem::path ffmpeg;
  std::filesystem::path ffprobe;  // empty when the build ships none beside FFmpeg
};

// How long one FFmpeg run of an edit may take: re-encoding an hour of capture on a
// slow machine is slow, but a child that hangs must not hold the capture forever.
inline constexpr std::chrono::milliseconds kEditRunLimit = std::chrono::hours(12);

// Fails with "FFmpeg not found" when no FFmpeg can be named by an absolute path.
Outcome<EditTools> find_edit_tools();

}  // namespace vantelor
