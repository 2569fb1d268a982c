#pragma once
// Joins the GIF segments of the parallel workers into one GIF without another
// FFmpeg pass. Every worker mapped its frames onto the same palette file, so the
// segments start with the same bytes (header, screen descriptor, global palette,
// looping extension); that prefix is written once, then each segment's frames, then
// one trailer.
#include "base/outcome.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// The length of the bytes before the first frame (its graphic control extension or
// image descriptor), or the reason the data is no GIF we can join.
Outcome<std::size_t> gif_prefix_length(std::string_view gif);

// The output is created or replaced; after a failure it may hold part of the GIF.
Status merge_gif_segments(const std::vector<std::filesystem::path>& segments, const std::filesystem::path& output);

// The text of a failed trailer write.
std::string map_gif_trailer_error(const std::string& error);

}  // namespace vantelor
