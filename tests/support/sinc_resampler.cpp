#include "support/sinc_resampler.h"

#include <cmath>
#include <numbers>
#include <string>

namespace vantelor {

namespace {

constexpr std::size_t kHalf = SincResampler::kTaps / 2;

double blackman_harris_squared(double u) {  // u in [0, 1]
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  const double x = 2.0 * std::numbers::pi * u;
  const double w = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
  return w * w;
}

}  // namespace

Outcome<SincResampler> SincResampler::create(double ratio) {
  if (!std::isfinite(ratio) || ratio < 1.0 / kMaxRatio || ratio > kMaxRatio) {
    return fail("conversion ratio " + std::to_string(ratio) + " is out of range");
  }
  return SincResampler(ratio);
}

SincResampler::SincResampler(double ratio) : ratio_(ratio), step_(1.0 / ratio) {
  // The cutoff in cycles per input frame: below both Nyquist frequencies.
  const double fc = kCutoff * 0.5 * std::min(1.0, ratio);
  // Normalised so the kernel's samples at whole-frame spacing sum to one.
  const std::size_t points = kHalf * kOversampling;
  table_.resize(points + 2, 0.0f);
  for (std::size_t i = 0; i <= points; ++i) {
    const double d = static_cast<double>(i) / kOversampling;
    const double arg = 2.0 * fc * d;
    const double sinc = d == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    const double u = (d + kHalf) / static_cast<double>(kTaps);
    table_[i] = static_cast<float>(2.0 * fc * sinc * blackman_harris_squared(u));
  }
  // The squared window shrinks the pass-band gain below one: measure and undo it.
  double gain = 0.0;
  for (long k = -static_cast<long>(kHalf) + 1; k < static_cast<long>(kHalf); ++k) {
    gain += table_[static_cast<std::size_t>(std::labs(k)) * kOversampling];
  }
  for (float& v : table_) v = static_cast<float>(v / gain);
  }

void SincResampler::process(const float* input, std::size_t count, std::vector<float>& output) {
  history_.insert(history_.end(), input, input + count);
  const long available = history_start_ + static_cast<long>(history_.size());
  const long half = static_cast<long>(kHalf);
  while (true) {
    const double centre = static_cast<double>(produced_) * step_ - static_cast<double>(kHalf);
    const double floor_c = std::floor(centre);
    const long base = static_cast<long>(floor_c);
    // The newest frame the kernel reaches must have arrived.
    if (base + half >= available) break;
    // Every tap on one side of the centre sits at the same fraction between two
    // table points, so the interpolation weights are found once per output.
    const double left_pos = (centre - floor_c) * kOversampling;
    const auto left_i = static_cast<std::size_t>(left_pos);
    const float left_f = static_cast<float>(left_pos - static_cast<double>(left_i));
    const double right_pos = (1.0 - (centre - floor_c)) * kOversampling;
    const auto right_i = std::min(static_cast<std::size_t>(right_pos), kOversampling);
    const float right_f = static_cast<float>(right_pos - static_cast<double>(right_i));
    float sum = 0.0f;
    for (long t = 0; t < half; ++t) {  // frames base - t, at distance frac + t
      const long index = base - t - history_start_;
      if (index < 0) break;
      const std::size_t i = static_cast<std::size_t>(t) * kOversampling + left_i;
      sum += history_[static_cast<std::size_t>(index)] * (table_[i] * (1.0f - left_f) + table_[i + 1] * left_f);
    }
    for (long t = 0; t < half; ++t) {  // frames base + 1 + t, at distance (1 - frac) + t
      const long index = base + 1 + t - history_start_;
      if (index < 0) continue;
      const std::size_t i = static_cast<std::size_t>(t) * kOversampling + right_i;
      if (i + 1 >= table_.size()) break;
      sum += history_[static_cast<std::size_t>(index)] * (table_[i] * (1.0f - right_f) + table_[i + 1] * right_f);
    }
    output.push_back(sum);
    ++produced_;
  }
  // Keep the frames a later output can still reach: a kernel's width plus one step.
  const std::size_t keep = kTaps + static_cast<std::size_t>(std::ceil(step_)) + 2;
  if (history_.size() > keep) {
    const std::size_t drop = history_.size() - keep;
    history_.erase(history_.begin(), history_.begin() + static_cast<long>(drop));
    history_start_ += static_cast<long>(drop);
  }
}

}  // namespace vantelor
