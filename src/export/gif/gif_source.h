#pragma once
// The temporary MP4 a GIF export renders first. It is the only file the GIF
// commands ever delete on the page's word, and only inside a capture folder: the
// name alone would let a page remove any "_gif_source.mp4" on the disk.
#include "base/outcome.h"

#include <filesystem>
#include <string_view>

namespace vantelor {

inline constexpr const char* kGifSourceName = "_gif_source.mp4";

// The final component is exactly "_gif_source.mp4" (case matters).
bool is_gif_source_name(std::string_view path);

// The path lies under the recordings root (links resolved; the file need not exist).
Status check_in_recordings(std::string_view path, const std::filesystem::path& recordings_root);

// The command: a video path named "_gif_source.mp4" under the recordings root is
// deleted; a file already gone is fine.
Status cleanup_gif_source(std::string_view input_path, const std::filesystem::path& recordings_root);

}  // namespace vantelor
