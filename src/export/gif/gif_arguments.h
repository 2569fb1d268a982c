#pragma once
// The working files of one GIF conversion and the FFmpeg argument lists of its
// steps: the palette from the whole video, then the frames mapped onto it, either
// in one pass or in ranges that each write a segment.
#include "export/gif/frame_ranges.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// "<temp>/gif_palette_<uuid>.png"
std::filesystem::path gif_palette_path(const std::string& uuid);
// The output text with ".partial.gif" appended ("clip.gif.partial.gif").
std::string gif_partial_path(const std::string& output);
// ".gif_segments_<uuid>" beside the partial (the temporary folder when it has no folder).
std::filesystem::path gif_segment_dir(const std::string& partial, const std::string& uuid);
// "seg_000.gif", "seg_001.gif", …
std::filesystem::path gif_segment_path(const std::filesystem::path& dir, std::size_t k);

std::vector<std::string> palettegen_args(const std::string& input, const std::string& palette);
std::vector<std::string> paletteuse_args(const std::string& input, const std::string& palette,
                                         const std::string& output);
// The last range has no end frame, so the last worker reads to the end of the input.
std::vector<std::string> paletteuse_range_args(const std::string& input, const std::string& palette,
                                               const FrameRange& range, bool last, const std::string& segment);

}  // namespace vantelor
