#pragma once
// Pictures in memory: decoding PNG, JPEG and WebP under a memory budget that is
// checked from the header before any pixel is decoded, and encoding PNG and JPEG.
#include "base/outcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

enum class ImageKind { Png, Jpeg, WebP };

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 3;  // 1 (grey), 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<std::uint8_t> pixels;  // rows top to bottom, no padding
};

// The kind by its signature; nothing when the bytes carry none of the three.
std::optional<ImageKind> sniff_image_kind(std::string_view bytes);

// Fails with the decoder's text, or when the picture would need more than
// `max_bytes` of pixels.
Outcome<Image> decode_image(std::string_view bytes, ImageKind kind, std::uint64_t max_bytes);

Outcome<std::string> encode_png(const Image& image);
Outcome<std::string> encode_jpeg(const Image& image, int quality);

// Resampled to exactly width x height with a triangle (linear) filter whose support
// widens with the scale, so downscaling averages rather than skips.
Image resize_triangle(const Image& image, std::uint32_t width, std::uint32_t height);

}  // namespace vantelor
