#include "export/gif/frame_ranges.h"

#include <algorithm>

namespace vantelor {

std::vector<FrameRange> split_frame_ranges(std::uint32_t total_frames, std::uint32_t workers) {
  const std::uint32_t w = workers == 0 ? 1 : std::min(workers, std::max(total_frames, 1u));
  const std::uint32_t q = total_frames / w;
  const std::uint32_t r = total_frames % w;
  std::vector<FrameRange> ranges;
  ranges.reserve(w);
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i < w; ++i) {
    const std::uint32_t length = q + (i < r ? 1 : 0);
    ranges.push_back({start, start + length});
    start += length;
  }
  return ranges;
}

}  // namespace vantelor
