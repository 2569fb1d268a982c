// The captions' conversion to 16 kHz held to what sox's rate effect gives: a tone
// well inside the band keeps its level (within 0.1 dB), and nothing above 8 kHz, the
// new Nyquist frequency, folds back into the band. The inputs are a few seconds of
// two channels made by Debian's sox and FFmpeg (32-bit float, so the measurement is
// not limited by 16-bit noise) at the rates captures come in, read through
// load_wav_mono_16k as a capture's microphone track is.
#include "captions/audio_preparation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace vantelor {
namespace resampler_quality_test {
namespace {

using test::TempDir;

constexpr double kSeconds = 4;

std::filesystem::path made_by(const std::string& cmd, const std::filesystem::path& path) {
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return path;
}

// One tone of `amplitude` by sox's synth effect, kSeconds of two channels at `rate`.
std::filesystem::path sox_tone(const TempDir& dir, std::uint32_t rate, int freq, double amplitude) {
  const std::filesystem::path path = dir / ("sox_" + std::to_string(rate) + ".wav");
  return made_by("sox -q -n -r " + std::to_string(rate) + " -c 2 -e floating-point -b 32 " + path.string() +
                     " synth " + std::to_string(kSeconds) + " sine " + std::to_string(freq) +
                     " vol " + std::to_string(amplitude),
                 path);
}

// Several tones of `amplitude` each, summed by FFmpeg's aevalsrc, the same on both
// channels.
std::filesystem::path ffmpeg_tones(const TempDir& dir, std::uint32_t rate, const std::vector<int>& freqs,
                                   double amplitude) {
  const std::filesystem::path path = dir / ("ffmpeg_" + std::to_string(rate) + ".wav");
  std::string sum;
  for (int f : freqs) sum += (sum.empty() ? "" : "+") + std::to_string(amplitude) + "*sin(2*PI*" + std::to_string(f) + "*t)";
  return made_by("ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'aevalsrc=" + sum + ":s=" + std::to_string(rate) +
                     ":c=stereo:d=" + std::to_string(kSeconds) + "' -c:a pcm_f32le -bitexact " + path.string(),
                 path);
}

std::vector<float> converted(const std::filesystem::path& path) {
  auto out = load_wav_mono_16k(path);
  EXPECT_TRUE(out.ok()) << out.error();
  return out ? *out : std::vector<float>{};
}

// The amplitude of one frequency over two seconds from the half-second mark (past
// the start of the tones and of the filter), by Goertzel's recurrence: whole cycles
// of every multiple of 0.5 Hz, so the other tones leak nothing into it.
double amplitude(const std::vector<float>& x, double freq) {
  constexpr std::size_t kFrom = kSpeechRate / 2;
  constexpr std::size_t kCount = 2 * kSpeechRate;
  EXPECT_GE(x.size(), kFrom + kCount);
  if (x.size() < kFrom + kCount) return 0;
  const double w = 2 * std::numbers::pi * freq / kSpeechRate;
  double s1 = 0, s2 = 0;
  for (std::size_t i = kFrom; i < kFrom + kCount; ++i) {
    const double s = x[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2)) / (kCount / 2.0);
}

double db(double amplitude) { return 20 * std::log10(amplitude); }

// The strongest component on a 50 Hz grid below 8 kHz, leaving out `except`.
double strongest_other(const std::vector<float>& x, double except) {
  double most = 0;
  for (double f = 50; f < 8000; f += 50) {
    if (std::fabs(f - except) > 1) most = std::max(most, amplitude(x, f));
  }
  return most;
}

TEST(ResamplerQuality, AToneInTheBandKeepsItsLevel) {
  TempDir dir;
  for (const std::uint32_t rate : {48000u, 44100u, 32000u, 96000u, 8000u}) {
    const auto out = converted(sox_tone(dir, rate, 1000, 0.5));
    // Four seconds at 16 kHz, give or take the rounding of the last chunk.
    EXPECT_NEAR(static_cast<double>(out.size()), kSeconds * kSpeechRate, 2) << rate;
    const double level = amplitude(out, 1000);
    EXPECT_NEAR(db(level), db(0.5), 0.1) << rate << " Hz";
    // Nothing else is made: no images, no aliases, no distortion above -100 dB.
    EXPECT_LT(db(strongest_other(out, 1000) / level), -100) << rate << " Hz";
  }
}

TEST(ResamplerQuality, NothingAboveEightKilohertzFoldsBack) {
  TempDir dir;
  // Tones just above the new Nyquist frequency, and far above it, each of which a
  // converter without a steep enough filter would fold onto a tone below 8 kHz:
  // at 48 kHz 8.3 k -> 7.7 k, 8.6 k -> 7.4 k, 9.5 k -> 6.5 k, 12 k -> 4 k, 15 k -> 1 k,
  // 20 k -> 4 k; at 44.1 kHz the same, and 21 k -> 5 k.
  for (const std::uint32_t rate : {48000u, 44100u}) {
    std::vector<int> tones = {8300, 8600, 9500, 12000, 15000, 20000};
    if (rate == 44100) tones.push_back(21000);
    const auto out = converted(ffmpeg_tones(dir, rate, tones, 0.13));
    ASSERT_FALSE(out.empty());
    // Each tone is 0.13 in (-18 dB); what comes out anywhere in the band is below
    // 1e-5 (-100 dB of full scale, -82 dB of the tones).
    EXPECT_LT(strongest_other(out, -1), 1e-5) << rate << " Hz";
    for (const double alias : {7700.0, 7400.0, 6500.0, 4000.0, 1000.0, 5000.0}) {
      EXPECT_LT(amplitude(out, alias), 1e-5) << rate << " Hz, at " << alias;
    }
  }
}

}  // namespace
}  // namespace resampler_quality_test
}  // namespace vantelor
