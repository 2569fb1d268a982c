#include "recorder/frame_format.h"

#include <libyuv/convert.h>

namespace vantelor {

const char* ffmpeg_pixel_format(const FrameFormat& format) {
  if (format.encoding == FrameEncoding::Yuv420p) return "yuv420p";
  return ffmpeg_pixel_format(format.source);
}

Yuv420Layout yuv420_layout(std::uint32_t width, std::uint32_t height) {
  Yuv420Layout l;
  l.y_stride = width;
  l.chroma_stride = (std::uint64_t{width} + 1) / 2;
  l.chroma_rows = (std::uint64_t{height} + 1) / 2;
  l.u_offset = l.y_stride * height;
  l.v_offset = l.u_offset + l.chroma_stride * l.chroma_rows;
  l.size = l.v_offset + l.chroma_stride * l.chroma_rows;
  return l;
}

std::uint64_t frame_byte_length(const FrameFormat& format, std::uint32_t width, std::uint32_t height) {
  if (format.encoding == FrameEncoding::Yuv420p) return yuv420_layout(width, height).size;
  return std::uint64_t{width} * height * 4;
}

void packed_to_yuv420(PixelOrder order, const std::uint8_t* pixels, std::uint64_t pitch, std::uint32_t width,
                      std::uint32_t height, std::uint8_t* out) {
  const Yuv420Layout l = yuv420_layout(width, height);
  // The converter's names give the order of a little-endian 32-bit word: its
  // "ARGB" is B, G, R, A in memory, its "ABGR" is R, G, B, A.
  const auto convert = order == PixelOrder::Bgrx ? libyuv::ARGBToI420 : libyuv::ABGRToI420;
  convert(pixels, int(pitch), out, int(l.y_stride), out + l.u_offset, int(l.chroma_stride), out + l.v_offset,
          int(l.chroma_stride), int(width), int(height));
}

}  // namespace vantelor
