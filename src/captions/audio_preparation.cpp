#include "captions/audio_preparation.h"

#include "audio/sinc_resampler.h"
#include "audio/wav_reader.h"
#include "base/logger.h"
#include "captions/whisper_models.h"

#include <algorithm>
#include <cmath>

namespace vantelor {

namespace {
}

std::vector<float> resample_linear(const std::vector<float>& s, std::uint32_t from, std::uint32_t to) {
  const std::size_t n = s.size();
  if (n == 0 || from == 0 || to == 0) return {};
  const double c = static_cast<double>(from) / static_cast<double>(to);
  const auto length = static_cast<std::size_t>(std::llround(static_cast<double>(n) / c));
  std::vector<float> out(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double pos = static_cast<double>(i) * c;
    const auto k = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(k);
    if (k + 1 < n) {
      out[i] = s[k] * static_cast<float>(1.0 - f) + s[k + 1] * static_cast<float>(f);
    } else {
      out[i] = s[std::min(k, n - 1)];
    }
  }
  return out;
}

std::vector<float> resample_to_16k(const std::vector<float>& mono, std::uint32_t rate) {
  auto converter = SincResampler::create(static_cast<double>(kSpeechRate) / static_cast<double>(rate));
  if (!converter) {
    VANTELOR_LOG_TARGET(LogLevel::Error, kWhisperLogTarget, "Failed to create resampler: {}, falling back to linear",
                        converter.error());
    return resample_linear(mono, rate, kSpeechRate);
  }
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(mono.size()) * converter->ratio()) + kResampleChunk);
  std::vector<float> last(kResampleChunk, 0.0f);
  for (std::size_t at = 0; at < mono.size(); at += kResampleChunk) {
    const std::size_t m = std::min(kResampleChunk, mono.size() - at);
    if (m == kResampleChunk) {
      converter->process(mono.data() + at, kResampleChunk, out);
      continue;
    }
    // The last chunk is padded with silence; of its output only the frames the
    // real input accounts for are kept.
    std::copy(mono.begin() + static_cast<long>(at), mono.end(), last.begin());
    const std::size_t before = out.size();
    converter->process(last.data(), kResampleChunk, out);
    const auto wanted = static_cast<std::size_t>(
        std::llround(static_cast<double>(m) * kSpeechRate / static_cast<double>(rate)));
    out.resize(before + std::min(wanted, out.size() - before));
  }
  VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperLogTarget, "Resampled {} samples at {}Hz -> {} samples at {}Hz", mono.size(),
                      rate, out.size(), kSpeechRate);
  return out;
}

Outcome<std::vector<float>> load_wav_mono_16k(const std::filesystem::path& path) {
  auto wav = read_wav_file(path);
  if (!wav) return fail("Failed to open WAV file: " + wav.error());
  VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperLogTarget, "WAV file: {} channels, {} Hz, {}", wav->channels, wav->sample_rate,
                      format_name(wav->format));
  std::vector<float> mono = downmix_to_mono(wav->values, wav->channels);
  wav->values = {};
  if (wav->sample_rate == kSpeechRate) return mono;
  return resample_to_16k(mono, wav->sample_rate);
}

}  // namespace vantelor
