#pragma once
// The microphone track as the speech engine wants it: one channel of floats at
// 16 kHz, streamed from the file and converted by libsoxr's resampler (its high
// quality, as sox's rate effect uses by default) under the chunk and length rules
// of the converter it replaced, with a linear interpolation to fall back on.
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vantelor {

inline constexpr std::uint32_t kSpeechRate = 16000;
inline constexpr std::size_t kResampleChunk = 1024;

// "Failed to open WAV file: <reader's description>" is the only failure.
Outcome<std::vector<float>> load_wav_mono_16k(const std::filesystem::path& path);

// Never fails; the output has round(n / (from / to)) values.
std::vector<float> resample_linear(const std::vector<float>& samples, std::uint32_t from, std::uint32_t to);

// The chunked conversion of load_wav_mono_16k, for any input rate.
std::vector<float> resample_to_16k(const std::vector<float>& mono, std::uint32_t rate);

}  // namespace vantelor
