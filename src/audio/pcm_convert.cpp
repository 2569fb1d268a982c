#include "audio/pcm_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantelor {
namespace {

std::int32_t read_i24(const std::uint8_t* p) {
  const std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
  return static_cast<std::int32_t>(u << 8) >> 8;
}

std::int32_t read_i32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void put_i16(std::vector<std::uint8_t>& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<std::uint8_t>(u & 0xff));
  out.push_back(static_cast<std::uint8_t>(u >> 8));
}

std::int16_t float_to_i16(float v) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(v);  // truncation toward zero
}

template <class F>
std::vector<float> each_sample(std::span<const std::uint8_t> bytes, std::size_t width, F f) {
  std::vector<float> out(bytes.size() / width);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(bytes.data() + i * width);
  return out;
}

}  // namespace

std::vector<float> convert_i16_samples(std::span<const std::uint8_t> bytes) {
  return each_sample(bytes, 2, [](const std::uint8_t* p) {
    return float(static_cast<std::int16_t>(std::uint16_t(p[0]) | (std::uint16_t(p[1]) << 8))) / 32767.0f;
  });
}

std::vector<float> convert_i24_samples(std::span<const std::uint8_t> bytes) {
  return each_sample(bytes, 3, [](const std::uint8_t* p) { return float(read_i24(p)) / 8388607.0f; });
}

std::vector<float> convert_i24in32_samples(std::span<const std::uint8_t> bytes) {
  return each_sample(bytes, 4, [](const std::uint8_t* p) { return float(read_i24(p)) / 8388607.0f; });
}

std::vector<float> convert_i32_samples(std::span<const std::uint8_t> bytes) {
  return each_sample(bytes, 4, [](const std::uint8_t* p) { return float(double(read_i32(p)) / 2147483647.0); });
}

std::vector<float> convert_f32_samples(std::span<const std::uint8_t> bytes) {
  return each_sample(bytes, 4, [](const std::uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  });
}

std::optional<std::vector<float>> packet_to_float_samples(const AudioPacket& packet, const AudioFormat& format) {
  if (packet.silent) return std::vector<float>(std::size_t(packet.frames) * format.channels, 0.0f);
  const std::span<const std::uint8_t> bytes(packet.bytes.data(),
                                            std::min(packet.bytes.size(), std::size_t(packet.frames) * format.block_align()));
  switch (format.format) {
    case SampleFormat::I16: return convert_i16_samples(bytes);
    case SampleFormat::I24: return convert_i24_samples(bytes);
    case SampleFormat::I24In32: return convert_i24in32_samples(bytes);
    case SampleFormat::I32: return convert_i32_samples(bytes);
    case SampleFormat::F32: return convert_f32_samples(bytes);
    default: return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> packet_to_pcm16(const AudioPacket& packet, const AudioFormat& format) {
  const std::size_t samples = std::size_t(packet.frames) * format.channels;
  if (packet.silent) return std::vector<std::uint8_t>(samples * 2, 0);
  const std::size_t n = std::min(packet.bytes.size(), std::size_t(packet.frames) * format.block_align());
  const std::uint8_t* p = packet.bytes.data();
  std::vector<std::uint8_t> out;
  switch (format.format) {
    case SampleFormat::I16:
      out.assign(p, p + (n / 2) * 2);
      return out;
    case SampleFormat::I24:
      out.reserve(n / 3 * 2);
      for (std::size_t i = 0; i + 3 <= n; i += 3) {
        out.push_back(p[i + 1]);
        out.push_back(p[i + 2]);
      }
      return out;
    case SampleFormat::I24In32:
      out.reserve(n / 2);
      for (std::size_t i = 0; i + 4 <= n; i += 4) {
        out.push_back(p[i + 1]);
        out.push_back(p[i + 2]);
      }
      return out;
    case SampleFormat::I32:
      out.reserve(n / 2);
      for (std::size_t i = 0; i + 4 <= n; i += 4) {
        out.push_back(p[i + 2]);
        out.push_back(p[i + 3]);
      }
      return out;
    case SampleFormat::F32:
      out.reserve(n / 2);
      for (std::size_t i = 0; i + 4 <= n; i += 4) {
        float v;
        std::memcpy(&v, p + i, 4);
        put_i16(out, float_to_i16(v));
      }
      return out;
    default:
      return std::nullopt;
  }
}

namespace {
std::int16_t mic_gain_to_i16(float v) {
  v *= 2.0f;
  if (std::isnan(v)) return 0;
  if (v < -1.0f) v = -1.0f;
  if (v > 1.0f) v = 1.0f;
  v *= 32767.0f;
  v = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(v);
}
}  // namespace

std::vector<std::uint8_t> mic_samples_to_pcm16_i16(std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size() * 2);
  for (std::int16_t s : samples) put_i16(out, mic_gain_to_i16(float(s) / 32767.0f));
  return out;
}

std::vector<std::uint8_t> mic_samples_to_pcm16_f32(std::span<const float> samples) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size() * 2);
  for (float s : samples) put_i16(out, mic_gain_to_i16(s));
  return out;
}

}  // namespace vantelor
