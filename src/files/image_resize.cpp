#include "files/image_codec.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace {

// For each output position: the first input index and the normalised weights.
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::vector<float>> weights;
};

Taps triangle_taps(std::uint32_t in, std::uint32_t out) {
  Taps taps;
  taps.first.resize(out);
  taps.weights.resize(out);
  const float ratio = static_cast<float>(in) / static_cast<float>(out);
  const float scale = std::max(ratio, 1.0f);  // the kernel widens when shrinking
  const float support = scale;                 // the triangle reaches one unit
  for (std::uint32_t o = 0; o < out; ++o) {
    const float centre = (static_cast<float>(o) + 0.5f) * ratio;
    const auto left = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(centre - support)), 0, in - 1);
    const auto right =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(centre + support)), left + 1, in);
    std::vector<float>& w = taps.weights[o];
    float sum = 0;
    for (std::int64_t i = left; i < right; ++i) {
      const float x = std::abs((static_cast<float>(i) - (centre - 0.5f)) / scale);
      const float k = std::max(0.0f, 1.0f - x);
      w.push_back(k);
      sum += k;
    }
    if (sum > 0) {
      for (float& k : w) k /= sum;
    }
    taps.first[o] = static_cast<std::uint32_t>(left);
  }
  return taps;
}

}  // namespace

Image resize_triangle(const Image& image, std::uint32_t width, std::uint32_t height) {
  const int ch = image.channels;
  const std::size_t in_w = image.width;
  // Rows first: every input column shrinks to `height` rows of floats.
  const Taps vertical = triangle_taps(image.height, height);
  std::vector<float> mid(in_w * height * ch);
  for (std::uint32_t y = 0; y < height; ++y) {
    float* out_row = mid.data() + y * in_w * ch;
    const auto& w = vertical.weights[y];
    for (std::size_t t = 0; t < w.size(); ++t) {
      const std::uint8_t* in_row = image.pixels.data() + (vertical.first[y] + t) * in_w * ch;
      const float k = w[t];
      for (std::size_t i = 0; i < in_w * ch; ++i) out_row[i] += k * in_row[i];
    }
  }
  const Taps horizontal = triangle_taps(image.width, width);
  Image out{width, height, ch, std::vector<std::uint8_t>(std::size_t{width} * height * ch)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const float* in_row = mid.data() + y * in_w * ch;
    std::uint8_t* out_row = out.pixels.data() + std::size_t{y} * width * ch;
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto& w = horizontal.weights[x];
      const float* src = in_row + std::size_t{horizontal.first[x]} * ch;
      for (int c = 0; c < ch; ++c) {
        float acc = 0;
        for (std::size_t t = 0; t < w.size(); ++t) acc += w[t] * src[t * ch + c];
        out_row[std::size_t{x} * ch + c] = static_cast<std::uint8_t>(std::clamp(std::lround(acc), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace vantelor
