#pragma once
// The captions' first converter, no longer what they convert with (they use
// libsoxr: captions/audio_preparation.cpp says why): kept as the reference the
// captions' converter is measured against, in its tests and bench.
// A windowed-sinc sample-rate converter for one channel, fed in fixed chunks. The
// kernel spans 256 input frames, its cutoff sits at 0.95 of the lower rate's
// Nyquist frequency, and it is read from a table oversampled 256 times with linear
// interpolation between table points; the window is the 4-term Blackman-Harris
// window, squared. Output sample j is the filtered input around input frame
// j / ratio - 128: the kernel's half-length is a delay the caller sees, and nothing
// is flushed past the last input frame.
#include "base/outcome.h"

#include <cstddef>
#include <vector>

namespace vantelor {

class SincResampler {
 public:
  static constexpr std::size_t kTaps = 256;
  static constexpr std::size_t kOversampling = 256;
  static constexpr double kCutoff = 0.95;
  static constexpr double kMaxRatio = 256.0;

  // ratio = output rate / input rate; refused outside [1/256, 256] or not finite.
  static Outcome<SincResampler> create(double ratio);

  // Appends the output frames that the input so far makes complete.
  void process(const float* input, std::size_t count, std::vector<float>& output);

  double ratio() const { return ratio_; }

 private:
  explicit SincResampler(double ratio);

  double ratio_;
  double step_;          // input frames per output frame
  std::vector<float> table_;  // half kernel, kOversampling points per input frame
  std::vector<float> history_;  // input frames from history_start_ on; before frame 0: silence
  long history_start_ = 0;
  std::size_t produced_ = 0;    // output frames given so far
};

}  // namespace vantelor
