#include "captions/audio_preparation.h"

#include "audio/wav_reader.h"
#include "base/logger.h"
#include "captions/whisper_models.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace vantelor {

namespace {

// Frames read from the file at a time.
constexpr std::size_t kReadFrames = 65536;

// The captions' converter: libsoxr's filter in place of the 256-tap windowed sinc
// it had first (kept as tests/support/sinc_resampler.h), which let tones between
// 8 and 9 kHz fold back below 8 kHz and took ten times as long as sox. What that
// converter's rules fix stays:
//  - ratios outside [1/256, 256] are refused, so the caller falls back to linear;
//  - output j is the filtered input around input frame j / ratio - 128: the 256-tap
//    converter delays by half its taps, and so does this one, by starting the
//    stream with 128 frames of silence (soxr itself gives its output undelayed);
//  - the input goes in 1024-frame chunks, the last one padded with silence, and the
//    output has exactly the frames the 256-tap converter gives: those its kernel has
//    complete input for after the whole chunks, then of the padded chunk's only
//    round(m x ratio) for its m real frames. soxr holds back some output until more
//    input comes, so the count is worked out from the input and the stream flushed
//    at the end; nothing is flushed past what those rules keep.
class SpeechConverter {
 public:
  static constexpr double kMaxRatio = 256.0;
  static constexpr std::size_t kDelay = 128;

  static Outcome<SpeechConverter> create(std::uint32_t rate) {
    const double ratio = static_cast<double>(kSpeechRate) / static_cast<double>(rate);
    if (!std::isfinite(ratio) || ratio < 1.0 / kMaxRatio || ratio > kMaxRatio) {
      return fail("conversion ratio " + std::to_string(ratio) + " is out of range");
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(rate, kSpeechRate, 1, &error, &io, &quality, &runtime);
    if (error || !soxr) {
      if (soxr) soxr_delete(soxr);
      return fail(error ? error : "soxr_create failed");
    }
    SpeechConverter converter(soxr, rate, ratio);
    const std::vector<float> silence(kDelay, 0.0f);
    std::vector<float> ignored;
    if (auto fed = converter.feed(silence.data(), silence.size(), ignored); !fed) return fail(fed.error());
    return converter;
  }

  double ratio() const { return ratio_; }
  std::size_t input_frames() const { return input_; }

  // Appends what the converter has ready.
  Status add(const float* mono, std::size_t count, std::vector<float>& out) {
    input_ += count;
    return feed(mono, count, out);
  }

  // The rest of the stream, cut (or, at ratios where soxr ends a frame short, filled
  // with silence) to the length the rules give.
  Status finish(std::vector<float>& out) {
    while (true) {
      std::size_t produced = 0;
      if (soxr_error_t e = soxr_process(soxr_.get(), nullptr, 0, nullptr, scratch_.data(), scratch_.size(), &produced)) {
        return fail(e);
      }
      if (produced == 0) break;
      out.insert(out.end(), scratch_.begin(), scratch_.begin() + static_cast<long>(produced));
      appended_ += produced;
    }
    const std::size_t want = part_length();
    out.resize(out.size() - appended_ + want, 0.0f);
    appended_ = want;
    return done();
  }

 private:
  SpeechConverter(soxr_t soxr, std::uint32_t rate, double ratio)
      : soxr_(soxr), rate_(rate), ratio_(ratio), step_(1.0 / ratio), scratch_(16384) {}

  Status feed(const float* in, std::size_t count, std::vector<float>& out) {
    while (count > 0) {
      std::size_t taken = 0, produced = 0;
      if (soxr_error_t e = soxr_process(soxr_.get(), in, count, &taken, scratch_.data(), scratch_.size(), &produced)) {
        return fail(e);
      }
      if (taken == 0 && produced == 0) return fail("the resampler took no input");
      out.insert(out.end(), scratch_.begin(), scratch_.begin() + static_cast<long>(produced));
      appended_ += produced;
      in += taken;
      count -= taken;
    }
    return done();
  }

  // How many frames the 256-tap converter has given once `available` input frames
  // are in: output j needs input up to frame floor(j / ratio - 128) + 128, computed
  // as that converter computes it.
  std::size_t outputs_for(std::size_t available) const {
    const auto ready = [&](std::size_t j) {
      const double centre = static_cast<double>(j) * step_ - static_cast<double>(kDelay);
      return static_cast<long>(std::floor(centre)) + static_cast<long>(kDelay) < static_cast<long>(available);
    };
    auto j = static_cast<std::size_t>(static_cast<double>(available) * ratio_);
    while (j > 0 && !ready(j - 1)) --j;
    while (ready(j)) ++j;
    return j;
  }

  std::size_t part_length() const {
    const std::size_t whole = input_ / kResampleChunk * kResampleChunk;
    const std::size_t m = input_ - whole;
    const std::size_t before = outputs_for(whole);
    if (m == 0) return before;
    const auto wanted = static_cast<std::size_t>(
        std::llround(static_cast<double>(m) * kSpeechRate / static_cast<double>(rate_)));
    return before + std::min(wanted, outputs_for(whole + kResampleChunk) - before);
  }

  struct Delete {
    void operator()(soxr_t s) const { soxr_delete(s); }
  };
  std::unique_ptr<struct soxr, Delete> soxr_;
  std::uint32_t rate_;
  double ratio_;
  double step_;  // input frames per output frame
  std::vector<float> scratch_;
  std::size_t input_ = 0;     // frames added (the leading silence not counted)
  std::size_t appended_ = 0;  // frames appended to the output
};

// The whole file as one channel: the linear fallback needs all of it at once.
Outcome<std::vector<float>> read_mono(WavFileReader& wav) {
  MonoMixer mixer(wav.format().channels);
  std::vector<float> values;
  std::vector<float> mono;
  mono.reserve(static_cast<std::size_t>(wav.value_count() / wav.format().channels) + 1);
  const std::size_t block = kReadFrames * wav.format().channels;
  while (true) {
    values.clear();
    if (auto read = wav.read(values, block); !read) return fail(read.error());
    if (values.empty()) break;
    mixer.add(values.data(), values.size(), mono);
  }
  mixer.finish(mono);
  return mono;
}

Outcome<std::vector<float>> read_mono(const std::filesystem::path& path) {
  auto wav = WavFileReader::open(path);
  if (!wav) return fail(wav.error());
  return read_mono(*wav);
}

void log_resampled(std::size_t in, std::uint32_t rate, std::size_t out) {
  VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperLogTarget, "Resampled {} samples at {}Hz -> {} samples at {}Hz", in, rate,
                      out, kSpeechRate);
}

Outcome<SpeechConverter> create_converter(std::uint32_t rate) {
  auto converter = SpeechConverter::create(rate);
  if (!converter) {
    VANTELOR_LOG_TARGET(LogLevel::Error, kWhisperLogTarget, "Failed to create resampler: {}, falling back to linear",
                        converter.error());
  }
  return converter;
}

void log_chunk_failure(const std::string& error) {
  VANTELOR_LOG_TARGET(LogLevel::Error, kWhisperLogTarget, "Resampling chunk failed: {}, falling back to linear", error);
}

}  // namespace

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
  auto converter = create_converter(rate);
  if (!converter) return resample_linear(mono, rate, kSpeechRate);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(mono.size()) * converter->ratio()) + kResampleChunk);
  Status converted = converter->add(mono.data(), mono.size(), out);
  if (converted) converted = converter->finish(out);
  if (!converted) {
    log_chunk_failure(converted.error());
    return resample_linear(mono, rate, kSpeechRate);
  }
  log_resampled(mono.size(), rate, out.size());
  return out;
}

Outcome<std::vector<float>> load_wav_mono_16k(const std::filesystem::path& path) {
  auto wav = WavFileReader::open(path);
  if (!wav) return fail("Failed to open WAV file: " + wav.error());
  const WavFormat format = wav->format();
  VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperLogTarget, "WAV file: {} channels, {} Hz, {}", format.channels,
                      format.sample_rate, format_name(format.format));
  const auto read_failed = [](const std::string& error) { return fail("Failed to open WAV file: " + error); };
  if (format.sample_rate == kSpeechRate) {
    auto mono = read_mono(*wav);
    if (!mono) return read_failed(mono.error());
    return std::move(*mono);
  }
  // The linear fallback works on the whole track, read again from the start.
  const auto linear = [&]() -> Outcome<std::vector<float>> {
    auto mono = read_mono(path);
    if (!mono) return read_failed(mono.error());
    return resample_linear(*mono, format.sample_rate, kSpeechRate);
  };
  auto converter = create_converter(format.sample_rate);
  if (!converter) return linear();

  // The file a block at a time, mixed down and converted as it comes: only the
  // 16 kHz output is ever held whole.
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(wav->value_count() / format.channels) * converter->ratio()) +
              kResampleChunk);
  MonoMixer mixer(format.channels);
  std::vector<float> values;
  std::vector<float> mono;
  const std::size_t block = kReadFrames * format.channels;
  while (true) {
    values.clear();
    if (auto read = wav->read(values, block); !read) return read_failed(read.error());
    mono.clear();
    if (values.empty()) {
      mixer.finish(mono);
    } else {
      mixer.add(values.data(), values.size(), mono);
    }
    Status converted = converter->add(mono.data(), mono.size(), out);
    if (converted && values.empty()) converted = converter->finish(out);
    if (!converted) {
      log_chunk_failure(converted.error());
      return linear();
    }
    if (values.empty()) break;
  }
  log_resampled(converter->input_frames(), format.sample_rate, out.size());
  return out;
}

}  // namespace vantelor
