#include "audio/pcm_convert.h"

#include "platform/audio/synthetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace vantelor {
namespace {

std::vector<std::int16_t> as_i16(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

TEST(SampleConversion, FloatScalesOfEachWidth) {
  const std::vector<std::uint8_t> i16 = {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00};
  const auto f16 = convert_i16_samples(i16);
  ASSERT_EQ(f16.size(), 3u);
  EXPECT_FLOAT_EQ(f16[0], -32768.0f / 32767.0f);
  EXPECT_EQ(f16[1], 1.0f);

  const std::vector<std::uint8_t> i24 = {0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x12};  // trailing byte ignored
  const auto f24 = convert_i24_samples(i24);
  ASSERT_EQ(f24.size(), 2u);
  EXPECT_EQ(f24[0], 1.0f);
  EXPECT_FLOAT_EQ(f24[1], -8388608.0f / 8388607.0f);

  // 32-bit integers are integers: 0x40000000 is one half, not a float bit pattern.
  const auto f32i = convert_i32_samples(synthetic_packet_i32({0x40000000, INT32_MAX, INT32_MIN}, 1).bytes);
  EXPECT_NEAR(f32i[0], 0.5f, 1e-6);
  EXPECT_EQ(f32i[1], 1.0f);
  EXPECT_NEAR(f32i[2], -1.0f, 1e-6);

  // Floats pass unchanged, out-of-range and NaN included.
  const auto f = convert_f32_samples(synthetic_packet_f32({1.5f, -2.0f, std::nanf("")}, 1).bytes);
  EXPECT_EQ(f[0], 1.5f);
  EXPECT_EQ(f[1], -2.0f);
  EXPECT_TRUE(std::isnan(f[2]));
}

TEST(SampleConversion, PacketsToPcm16ForTheFile) {
  const auto f32 = make_audio_format(SampleFormat::F32, 48000, 1);
  auto from_floats = packet_to_pcm16(synthetic_packet_f32({1.5f, -1.5f, 0.5f, -0.5f, std::nanf("")}, 1), f32);
  ASSERT_TRUE(from_floats);
  EXPECT_EQ(as_i16(*from_floats), (std::vector<std::int16_t>{32767, -32767, 16383, -16383, 0}));

  const auto i24 = make_audio_format(SampleFormat::I24, 48000, 1);
  AudioPacket p24 = synthetic_packet_bytes({0x56, 0x34, 0x12}, 1);
  EXPECT_EQ(as_i16(*packet_to_pcm16(p24, i24)), (std::vector<std::int16_t>{0x1234}));

  const auto i32 = make_audio_format(SampleFormat::I32, 48000, 1);
  EXPECT_EQ(as_i16(*packet_to_pcm16(synthetic_packet_i32({0x12345678, -65536}, 1), i32)),
            (std::vector<std::int16_t>{0x1234, -1}));

  const auto s24in32 = make_audio_format(SampleFormat::I24In32, 48000, 1);
  EXPECT_EQ(as_i16(*packet_to_pcm16(synthetic_packet_i32({0x00123456}, 1), s24in32)),
            (std::vector<std::int16_t>{0x1234}));

  // A silent packet is zeros whatever its bytes; an unknown layout gives nothing.
  const auto stereo = make_audio_format(SampleFormat::I16, 48000, 2);
  EXPECT_EQ(packet_to_pcm16(synthetic_silent_packet(3), stereo)->size(), 12u);
  EXPECT_FALSE(packet_to_pcm16(synthetic_packet_bytes({1, 2}, 2), make_audio_format(SampleFormat::U8, 8000, 1)));
}

TEST(SampleConversion, MicrophoneGainOfTwo) {
  const std::vector<std::int16_t> in = {1000, 16383, 16384, -16384, -32768, 0};
  EXPECT_EQ(as_i16(mic_samples_to_pcm16_i16(in)), (std::vector<std::int16_t>{2000, 32766, 32767, -32767, -32767, 0}));
  const std::vector<float> f = {0.1f, 0.25f, 0.5f, 0.9f, -0.5f, -3.0f, std::nanf("")};
  EXPECT_EQ(as_i16(mic_samples_to_pcm16_f32(f)), (std::vector<std::int16_t>{6553, 16383, 32767, 32767, -32767, -32767, 0}));
}

}  // namespace
}  // namespace vantelor
