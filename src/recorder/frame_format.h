#pragma once
// How frames travel from the capture to FFmpeg: packed four-byte pixels in the
// capture's own order, or planar YUV 4:2:0, the encoder's own format. The second
// carries 12 bits a pixel instead of 32 through the pipe and spares FFmpeg its
// conversion pass; the core converts each captured frame once, with SIMD.
#include "platform/capture/capture_backend.h"

#include <cstdint>

namespace vantelor {

enum class FrameEncoding : std::uint8_t { Packed, Yuv420p };

struct FrameFormat {
  PixelOrder source = PixelOrder::Rgba;  // the capture's byte order
  FrameEncoding encoding = FrameEncoding::Packed;
};

// FFmpeg's name of the raw input format: "rgba", "bgr0" or "yuv420p".
const char* ffmpeg_pixel_format(const FrameFormat& format);

// Planes of a w x h YUV 4:2:0 frame, one after the other without padding. An odd
// width or height rounds the chroma planes up, as FFmpeg lays out its raw input.
struct Yuv420Layout {
  std::uint64_t y_stride = 0;
  std::uint64_t chroma_stride = 0;
  std::uint64_t chroma_rows = 0;
  std::uint64_t u_offset = 0;
  std::uint64_t v_offset = 0;
  std::uint64_t size = 0;
};
Yuv420Layout yuv420_layout(std::uint32_t width, std::uint32_t height);

// Bytes of one w x h frame in the format.
std::uint64_t frame_byte_length(const FrameFormat& format, std::uint32_t width, std::uint32_t height);

// Converts w x h packed pixels (rows `pitch` bytes apart) in the given order into a
// YUV 4:2:0 frame of that size at `out` (limited range, BT.601: what FFmpeg's own
// conversion makes of these pixels). All-zero pixels come out black.
void packed_to_yuv420(PixelOrder order, const std::uint8_t* pixels, std::uint64_t pitch, std::uint32_t width,
                      std::uint32_t height, std::uint8_t* out);

}  // namespace vantelor
