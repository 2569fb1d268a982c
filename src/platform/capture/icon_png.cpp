#include "platform/capture/icon_png.h"

#include <png.h>

#include <cstdlib>
#include <limits>

namespace vantelor {

std::string base64_encode(const std::vector<std::uint8_t>& in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == in.size()) {
    const std::uint32_t v = in[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> encode_png_rgba(const std::uint8_t* rgba, unsigned width, unsigned height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) return std::nullopt;
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

std::optional<std::string> net_wm_icon_png_base64(const unsigned long* data, unsigned long count) {
  // Pick the entry whose size is nearest 32 (the larger one on a tie scales down better).
  const unsigned long* best = nullptr;
  unsigned long best_w = 0, best_h = 0;
  long best_score = std::numeric_limits<long>::max();
  for (unsigned long i = 0; i + 2 <= count;) {
    const unsigned long w = data[i], h = data[i + 1];
    if (w == 0 || h == 0 || w > 4096 || h > 4096 || w * h > count - i - 2) break;
    const long score = std::labs(long(std::max(w, h)) - 32) * 2 - (std::max(w, h) > 32 ? 1 : 0);
    if (score < best_score) {
      best_score = score;
      best = data + i + 2;
      best_w = w;
      best_h = h;
    }
    i += 2 + w * h;
  }
  if (!best) return std::nullopt;
  std::vector<std::uint8_t> rgba(32 * 32 * 4);
  for (unsigned y = 0; y < 32; ++y) {
    for (unsigned x = 0; x < 32; ++x) {
      const unsigned long argb = best[(y * best_h / 32) * best_w + (x * best_w / 32)] & 0xffffffffu;
      std::uint8_t* p = rgba.data() + (y * 32 + x) * 4;
      p[0] = std::uint8_t(argb >> 16);
      p[1] = std::uint8_t(argb >> 8);
      p[2] = std::uint8_t(argb);
      p[3] = std::uint8_t(argb >> 24);
    }
  }
  auto png = encode_png_rgba(rgba.data(), 32, 32);
  if (!png) return std::nullopt;
  return base64_encode(*png);
}

}  // namespace vantelor
