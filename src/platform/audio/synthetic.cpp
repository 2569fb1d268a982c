#include "platform/audio/synthetic.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

namespace vantelor {

const char* sample_format_name(SampleFormat format) {
  switch (format) {
    case SampleFormat::I16: return "I16";
    case SampleFormat::I24: return "I24";
    case SampleFormat::I24In32: return "I24";
    case SampleFormat::I32: return "I32";
    case SampleFormat::F32: return "F32";
    case SampleFormat::U8: return "U8";
    case SampleFormat::U16: return "U16";
    case SampleFormat::Unsupported: return "unsupported";
  }
  return "unsupported";
}

AudioFormat make_audio_format(SampleFormat format, std::uint32_t rate, std::uint16_t channels) {
  AudioFormat f;
  f.format = format;
  f.sample_rate = rate;
  f.channels = channels;
  switch (format) {
    case SampleFormat::I16: case SampleFormat::U16: f.bits_per_sample = 16; break;
    case SampleFormat::I24: f.bits_per_sample = 24; break;
    case SampleFormat::I24In32: case SampleFormat::I32: case SampleFormat::F32: f.bits_per_sample = 32; break;
    case SampleFormat::U8: f.bits_per_sample = 8; break;
    case SampleFormat::Unsupported: f.bits_per_sample = 8; break;
  }
  return f;
}

namespace {

template <class T>
AudioPacket packet_of(const std::vector<T>& samples, std::uint16_t channels) {
  AudioPacket p;
  p.bytes.resize(samples.size() * sizeof(T));
  if (!samples.empty()) std::memcpy(p.bytes.data(), samples.data(), p.bytes.size());
  p.frames = static_cast<std::uint32_t>(samples.size() / (channels ? channels : 1));
  return p;
}

using Clock = std::chrono::steady_clock;

class SyntheticCapture final : public AudioCaptureStream {
 public:
  SyntheticCapture(SyntheticSource source, AudioFormat format) : source_(std::move(source)), format_(format) {}

  const AudioFormat& format() const override { return format_; }

  Status start() override {
    if (source_.start_error) return fail(*source_.start_error);
    started_ = true;
    last_ = Clock::now();
    return done();
  }

  AudioRead read(std::chrono::milliseconds limit) override {
    const auto deadline = Clock::now() + limit;
    if (!started_) return idle(deadline);
    if (next_ < source_.packets.size()) {
      const auto& step = source_.packets[next_];
      const auto due = last_ + step.delay;
      if (due > deadline) return idle(deadline);
      std::this_thread::sleep_until(due);
      last_ = due;
      ++next_;
      ++*source_.delivered;
      return step.packet;
    }
    switch (source_.after) {
      case SyntheticSource::After::Idle: return idle(deadline);
      case SyntheticSource::After::Vanish: return AudioEnded{source_.vanish_reason};
      case SyntheticSource::After::Tone: return tone(deadline);
    }
    return AudioTimeout{};
  }

 private:
  static AudioRead idle(Clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
    return AudioTimeout{};
  }

  // 10 ms of a sine, paced against the start so the rate stays exact.
  AudioRead tone(Clock::time_point deadline) {
    const std::uint32_t frames = format_.sample_rate / 100;
    const auto due = last_ + std::chrono::milliseconds(10);
    if (due > deadline) return idle(deadline);
    std::this_thread::sleep_until(due);
    last_ = due;
    std::vector<float> samples(std::size_t(frames) * format_.channels);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const double t = double(tone_frame_++) / format_.sample_rate;
      const float v = source_.tone_level * float(std::sin(2 * std::numbers::pi * source_.tone_hz * t));
      for (std::uint16_t c = 0; c < format_.channels; ++c) samples[std::size_t(i) * format_.channels + c] = v;
    }
    if (format_.format == SampleFormat::F32) return packet_of(samples, format_.channels);
    std::vector<std::int16_t> ints(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) ints[i] = std::int16_t(samples[i] * 32767.0f);
    return packet_of(ints, format_.channels);
  }

  const SyntheticSource source_;
  const AudioFormat format_;
  // owner thread only
  bool started_ = false;
  std::size_t next_ = 0;
  Clock::time_point last_;
  std::uint64_t tone_frame_ = 0;
};

class SyntheticRender final : public AudioRenderStream {
 public:
  SyntheticRender(std::vector<Outcome<std::uint32_t>> answers, AudioFormat format)
      : answers_(std::move(answers)), format_(format) {}
  const AudioFormat& format() const override { return format_; }
  void wait(std::chrono::milliseconds limit) override {
    std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(10)));
  }
  Outcome<std::uint32_t> available_frames() override {
    if (next_ < answers_.size()) return answers_[next_++];
    return std::uint32_t{480};
  }
  Status write_silence(std::uint32_t) override { return done(); }

 private:
  const std::vector<Outcome<std::uint32_t>> answers_;
  const AudioFormat format_;
  std::size_t next_ = 0;  // owner thread only
};

class SyntheticBackend final : public AudioBackend {
 public:
  explicit SyntheticBackend(std::shared_ptr<const SyntheticAudioScript> script) : script_(std::move(script)) {}

  Outcome<std::vector<AudioSourceInfo>> list_sources() override {
    if (script_->server_error) return fail(*script_->server_error);
    std::vector<AudioSourceInfo> out;
    for (const auto& s : script_->sources) out.push_back(s.info);
    return out;
  }

  Outcome<AudioServerDefaults> defaults() override {
    if (script_->server_error) return fail(*script_->server_error);
    return AudioServerDefaults{script_->default_sink, script_->default_source};
  }

  Outcome<AudioSinkInfo> sink_info(const std::string& name) override {
    if (script_->server_error) return fail(*script_->server_error);
    for (const auto& s : script_->sinks) {
      if (s.name == name) return s;
    }
    return fail("No such entity");
  }

  Outcome<std::unique_ptr<AudioCaptureStream>> open_capture(const std::string& source_name,
                                                                 const AudioFormat& format,
                                                                 const std::string&) override {
    if (script_->server_error) return fail(*script_->server_error);
    for (const auto& s : script_->sources) {
      if (s.info.name != source_name) continue;
      std::this_thread::sleep_for(s.open_delay);
      if (s.open_error) return fail(*s.open_error);
      return std::unique_ptr<AudioCaptureStream>(
          std::make_unique<SyntheticCapture>(s, s.fixed_format.value_or(format)));
    }
    return fail("No such entity");
  }

  Outcome<std::unique_ptr<AudioRenderStream>> open_render(const std::string&, const AudioFormat& format) override {
    if (script_->server_error) return fail(*script_->server_error);
    if (script_->render_open_error) return fail(*script_->render_open_error);
    return std::unique_ptr<AudioRenderStream>(std::make_unique<SyntheticRender>(script_->render_available, format));
  }

 private:
  const std::shared_ptr<const SyntheticAudioScript> script_;
};

}  // namespace

AudioPacket synthetic_packet_f32(const std::vector<float>& s, std::uint16_t ch) { return packet_of(s, ch); }
AudioPacket synthetic_packet_i16(const std::vector<std::int16_t>& s, std::uint16_t ch) { return packet_of(s, ch); }
AudioPacket synthetic_packet_i32(const std::vector<std::int32_t>& s, std::uint16_t ch) { return packet_of(s, ch); }
AudioPacket synthetic_packet_bytes(std::vector<std::uint8_t> bytes, std::uint32_t frames) {
  AudioPacket p;
  p.bytes = std::move(bytes);
  p.frames = frames;
  return p;
}
AudioPacket synthetic_silent_packet(std::uint32_t frames) {
  AudioPacket p;
  p.frames = frames;
  p.silent = true;
  return p;
}

std::shared_ptr<AudioBackend> make_synthetic_audio_backend(std::shared_ptr<const SyntheticAudioScript> script) {
  return std::make_shared<SyntheticBackend>(std::move(script));
}

std::shared_ptr<AudioBackend> make_default_synthetic_audio_backend() {
  auto script = std::make_shared<SyntheticAudioScript>();
  SyntheticSource monitor;
  monitor.info = {"synth_speaker.monitor", "Monitor of Synthetic Speaker", true,
                  make_audio_format(SampleFormat::F32, 48000, 2)};
  monitor.after = SyntheticSource::After::Tone;
  SyntheticSource mic;
  mic.info = {"synth_mic", "Synthetic Microphone", false, make_audio_format(SampleFormat::I16, 48000, 1)};
  mic.after = SyntheticSource::After::Tone;
  mic.tone_level = 0.0f;
  script->sources = {mic, monitor};
  script->sinks = {{"synth_speaker", "Synthetic Speaker", "synth_speaker.monitor", monitor.info.format}};
  script->default_sink = "synth_speaker";
  script->default_source = "synth_mic";
  return make_synthetic_audio_backend(std::move(script));
}

}  // namespace vantelor
