#pragma once
// How the frames of one GIF are shared out between the parallel palette workers:
// contiguous half-open ranges, the first n mod w of them one frame longer.
#include <cstdint>
#include <vector>

namespace vantelor {

struct FrameRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // exclusive
  std::uint32_t length() const { return end - start; }
  bool operator==(const FrameRange&) const = default;
};

// 0 workers count as one, and there are never more ranges than frames (but always
// at least one, (0, 0) for no frames).
std::vector<FrameRange> split_frame_ranges(std::uint32_t total_frames, std::uint32_t workers);

}  // namespace vantelor
