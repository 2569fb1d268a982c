#pragma once
// Sample conversions of the capture paths. All input is little-endian and keeps
// its interleaving; a remainder shorter than one sample is ignored.
#include "platform/audio/audio_backend.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantelor {

// To 32-bit floats, nominally in [-1, 1].
std::vector<float> convert_i16_samples(std::span<const std::uint8_t> bytes);      // v / 32767
std::vector<float> convert_i24_samples(std::span<const std::uint8_t> bytes);      // sign-extended, / 8388607
std::vector<float> convert_i24in32_samples(std::span<const std::uint8_t> bytes);  // low 24 bits of each word
std::vector<float> convert_i32_samples(std::span<const std::uint8_t> bytes);      // integers, / 2147483647
std::vector<float> convert_f32_samples(std::span<const std::uint8_t> bytes);      // unchanged, no clamping

// A packet as float samples; a silent packet is frames x channels zeros. Nothing
// for a layout these conversions don't know.
std::optional<std::vector<float>> packet_to_float_samples(const AudioPacket& packet, const AudioFormat& format);

// A packet as 16-bit PCM bytes for a WAV file: 16-bit copied; 24-bit keeps its upper
// 16 bits; 32-bit integers keep their upper 16 bits; floats are clamped to [-1, 1],
// scaled by 32767 and truncated (NaN -> 0). Nothing for an unknown layout.
std::optional<std::vector<std::uint8_t>> packet_to_pcm16(const AudioPacket& packet, const AudioFormat& format);

// The microphone file's conversion with its fixed gain of 2, in 32-bit floats:
// value x 2, clamp to [-1, 1], x 32767, truncate; NaN -> 0. Never below -32767.
std::vector<std::uint8_t> mic_samples_to_pcm16_i16(std::span<const std::int16_t> samples);
std::vector<std::uint8_t> mic_samples_to_pcm16_f32(std::span<const float> samples);

}  // namespace vantelor
