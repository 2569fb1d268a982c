#include "support/sinc_resampler.h"
#include "captions/audio_preparation.h"
#include "captions/wav_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <numbers>

namespace vantelor {
namespace {

using test::TempDir;
using test::WavLayout;

std::vector<float> load(const TempDir& dir, const WavLayout& layout) {
  auto out = load_wav_mono_16k(test::write_wav(dir / "in.wav", layout));
  EXPECT_TRUE(out.ok()) << out.error();
  return out ? *out : std::vector<float>{};
}

std::string load_error(const TempDir& dir, const WavLayout& layout) {
  auto out = load_wav_mono_16k(test::write_wav(dir / "in.wav", layout));
  return out ? std::string("(loaded)") : out.error();
}

TEST(WavScaling, IntegersByTheirWidthAndFloatsAsTheyAre) {
  TempDir dir;
  std::string s8 = {char(128), char(0), char(255)};
  EXPECT_EQ(load(dir, {1, 1, 16000, 8, s8}), (std::vector<float>{0.0f, -1.0f, 0.9921875f}));
  EXPECT_EQ(load(dir, {1, 1, 16000, 16, test::pcm16({-32768, 16384})}), (std::vector<float>{-1.0f, 0.5f}));
  std::string s24 = {char(0), char(0), char(0x80), char(0), char(0), char(0x40)};
  EXPECT_EQ(load(dir, {1, 1, 16000, 24, s24}), (std::vector<float>{-1.0f, 0.5f}));
  std::string s32;
  test::put32(s32, 0x80000000u);
  test::put32(s32, 0x7FFFFFFFu);
  const auto i32 = load(dir, {1, 1, 16000, 32, s32});
  ASSERT_EQ(i32.size(), 2u);
  EXPECT_EQ(i32[0], -1.0f);
  EXPECT_LE(i32[1], 1.0f);
  EXPECT_GT(i32[1], 0.999f);
  EXPECT_EQ(load(dir, {3, 1, 16000, 32, test::float32({1.5f, -2.0f})}), (std::vector<float>{1.5f, -2.0f}));
}

TEST(WavScaling, ChannelsAveragedToOne) {
  TempDir dir;
  // Stereo with an odd count: the unpaired last value is halved.
  EXPECT_EQ(load(dir, {1, 2, 16000, 16, test::pcm16({16384, 0, -16384, -16384, 8192})}),
            (std::vector<float>{0.25f, -0.5f, 0.125f}));
  // Six channels become one frame each, not six frames.
  const auto six = load(dir, {1, 6, 16000, 16, test::pcm16({6 * 1024, 0, 0, 0, 0, 0, 600, 600, 600, 600, 600, 600})});
  ASSERT_EQ(six.size(), 2u);
  EXPECT_FLOAT_EQ(six[0], 1024.0f / 32768.0f);
  EXPECT_FLOAT_EQ(six[1], 600.0f / 32768.0f);
}

TEST(WavLength, UndercountingHeaderIsReadToTheEndAndTrueLengthsKept) {
  TempDir dir;
  // A capture that died before its header was finished: the data chunk says 2 bytes.
  WavLayout crashed{1, 1, 16000, 16, test::pcm16({100, 200, 300, 400})};
  crashed.declared_size = 2;
  EXPECT_EQ(load(dir, crashed).size(), 4u);
  crashed.declared_size = 0;
  EXPECT_EQ(load(dir, crashed).size(), 4u);
  // A chunk after the data: the declared length is the truth.
  WavLayout listed{1, 1, 16000, 16, test::pcm16({100, 200})};
  listed.trailing_chunk = std::string("LIST") + std::string("\x04\0\0\0", 4) + "INFO";
  EXPECT_EQ(load(dir, listed).size(), 2u);
  // Overcounting: what is there is used.
  WavLayout cut{1, 1, 16000, 16, test::pcm16({1, 2, 3})};
  cut.declared_size = 1000;
  EXPECT_EQ(load(dir, cut).size(), 3u);
  // An empty data chunk: no samples and no failure.
  EXPECT_TRUE(load(dir, {1, 1, 16000, 16, ""}).empty());
}

TEST(WavRefusals, NameTheReason) {
  TempDir dir;
  struct Case {
    WavLayout layout;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{3, 1, 16000, 64, std::string(16, '\0')}, "Failed to open WAV file: Ill-formed WAVE file: bits per sample is not 32"},
      {{1, 1, 0, 16, test::pcm16({1, 2})}, "Failed to open WAV file: Ill-formed WAVE file: sample rate is zero"},
      {{1, 0, 16000, 16, test::pcm16({1})}, "Failed to open WAV file: Ill-formed WAVE file: file contains zero channels"},
      {{2, 1, 16000, 4, "xx"}, "Failed to open WAV file: The wave format of the file is not supported."},
  };
  for (const auto& c : cases) EXPECT_EQ(load_error(dir, c.layout), c.error);
  test::write_file(dir / "text.wav", "just some words in a file");
  EXPECT_EQ(load_wav_mono_16k(dir / "text.wav").error(), "Failed to open WAV file: Ill-formed WAVE file: no RIFF tag found");
  test::write_file(dir / "short.wav", "RIFF");
  EXPECT_EQ(load_wav_mono_16k(dir / "short.wav").error(), "Failed to open WAV file: Failed to read enough bytes.");
  EXPECT_EQ(load_wav_mono_16k(dir / "absent.wav").error(),
            "Failed to open WAV file: No such file or directory (os error 2)");
  // A FIFO under the name would hold the read until a writer came.
  ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  EXPECT_EQ(load_wav_mono_16k(dir / "pipe.wav").error(), "Failed to open WAV file: not a regular file");
}

TEST(LinearResampling, LengthAndValues) {
  EXPECT_EQ(resample_linear({0, 1, 2, 3}, 32000, 16000), (std::vector<float>{0, 2}));
  EXPECT_EQ(resample_linear({0, 1}, 8000, 16000), (std::vector<float>{0, 0.5f, 1, 1}));
  EXPECT_TRUE(resample_linear({}, 48000, 16000).empty());
}

double tone_level(const std::vector<float>& x, double freq, double rate, std::size_t from) {
  // Goertzel power of one frequency, away from the start-up delay.
  const double w = 2 * std::numbers::pi * freq / rate;
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < x.size(); ++i) {
    const double s = x[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double n = static_cast<double>(x.size() - from);
  return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / (n / 2);
}

TEST(SincResampling, KeepsAToneAtItsFrequencyAndDropsWhatCannotBeKept) {
  // One second at 48 kHz: a 1 kHz tone plus a 12 kHz tone that 16 kHz cannot hold.
  std::vector<float> in(48000);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double t = static_cast<double>(i) / 48000;
    in[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * t) + 0.3 * std::sin(2 * std::numbers::pi * 12000 * t));
  }
  const auto out = resample_to_16k(in, 48000);
  EXPECT_NEAR(static_cast<double>(out.size()), 16000.0, 1.0);  // whole chunks round their share up
  EXPECT_NEAR(tone_level(out, 1000, 16000, 512), 0.5, 0.01);
  // The 12 kHz tone would fold onto 4 kHz.
  EXPECT_LT(tone_level(out, 4000, 16000, 512), 0.001);
  // The kernel's half-length is a delay of 128 input frames (about 43 output frames).
  EXPECT_LT(std::fabs(out[20]), 1e-3);
}

TEST(SincResampling, LastChunkKeepsOnlyWhatTheInputAccountsFor) {
  // 1024 + 100 frames at 48 kHz: the padded last chunk gives round(100 / 3) = 33.
  std::vector<float> in(1124, 0.25f);
  const auto out = resample_to_16k(in, 48000);
  std::vector<float> full_chunk;
  auto converter = SincResampler::create(1.0 / 3.0);
  ASSERT_TRUE(converter.ok());
  converter->process(in.data(), 1024, full_chunk);
  EXPECT_EQ(out.size(), full_chunk.size() + 33);
  // Upsampling 8 kHz to 16 kHz doubles the length.
  EXPECT_EQ(resample_to_16k(std::vector<float>(2048, 0.1f), 8000).size(), 4096u);
}

TEST(SincResampling, ARatioTheConverterRefusesFallsBackToLinear) {
  test::LogCapture log;
  // 5 MHz to 16 kHz is beyond the converter's 256:1 range.
  std::vector<float> in(5000, 0.5f);
  const auto out = resample_to_16k(in, 5'000'000);
  EXPECT_EQ(out, resample_linear(in, 5'000'000, 16000));
  EXPECT_TRUE(log.contains("Failed to create resampler: "));
  EXPECT_TRUE(log.contains(", falling back to linear"));
}

TEST(WavPreparation, SixteenKilohertzIsNotConverted) {
  TempDir dir;
  test::LogCapture log;
  EXPECT_EQ(load(dir, {1, 1, 16000, 16, test::pcm16({3276, -3276})}),
            (std::vector<float>{3276.0f / 32768.0f, -3276.0f / 32768.0f}));
  EXPECT_FALSE(log.contains("Resampled "));
  EXPECT_TRUE(log.contains("WAV file: 1 channels, 16000 Hz, Int"));
}

}  // namespace
}  // namespace vantelor
