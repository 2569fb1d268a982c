#include "audio/mic_recorder.h"

#include "base/path_quote.h"
#include "base/logger.h"
#include "audio/pcm_convert.h"
#include "audio/stream_loss.h"
#include "audio/wav_writer.h"
#include "base/worker_thread.h"

#include <cstring>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kIdPrefix = "audio=";

std::optional<AudioSourceInfo> default_input_device(AudioBackend& backend, const std::vector<AudioSourceInfo>& list) {
  if (auto defaults = backend.defaults()) {
    for (const auto& s : list) {
      if (s.name == defaults->default_source) return s;
    }
  }
  return std::nullopt;
}

struct MicThreadInputs {
  std::shared_ptr<AudioBackend> backend;
  std::string device_name;
  std::filesystem::path path;
  std::shared_ptr<std::atomic<bool>> stop;
  Sender<Status> ready;
  Receiver<bool> start;
  Sender<Outcome<SteadyTime>> started;
  std::shared_ptr<AudioLossReport> loss;
};

// Appends one packet with the gain; false when recording must end.
bool write_mic_packet(WavWriter& wav, const AudioPacket& packet, const AudioFormat& format, std::uint64_t& samples,
                      const std::filesystem::path& path) {
  const std::size_t n = std::size_t(packet.frames) * format.channels;
  std::vector<std::uint8_t> pcm;
  if (packet.silent) {
    pcm.assign(n * 2, 0);
  } else if (format.format == SampleFormat::I16) {
    std::vector<std::int16_t> v(std::min(n, packet.bytes.size() / 2));
    std::memcpy(v.data(), packet.bytes.data(), v.size() * 2);
    pcm = mic_samples_to_pcm16_i16(v);
  } else {
    std::vector<float> v(std::min(n, packet.bytes.size() / 4));
    std::memcpy(v.data(), packet.bytes.data(), v.size() * 4);
    pcm = mic_samples_to_pcm16_f32(v);
  }
  switch (wav.append(pcm)) {
    case WavAppend::Ok:
      samples += pcm.size() / 2;
      return true;
    case WavAppend::Failed:
      LOG_ERROR("[MIC_FILE] Write error: {}", wav.last_error());
      return false;
    case WavAppend::LimitReached:
      LOG_WARN("[MIC_FILE] {} reached the WAV size limit ({} data bytes); closing it", quoted_path(path.string()),
               kWavMaxDataBytes);
      return false;
  }
  return false;
}

Status mic_file_recorder_loop(MicThreadInputs& in) {
  auto fail_ready = [&](std::string text) {
    in.ready.try_send(fail(text));
    return Status(fail(std::move(text)));
  };
  LOG_INFO("[MIC_FILE] Starting initialization to: {}", quoted_path(in.path.string()));
  auto chosen = select_input_device(*in.backend, in.device_name, "[MIC_FILE]", DeviceListFailure::Fail);
  if (!chosen) return fail_ready(chosen.error());
  const AudioSourceInfo device = *chosen;
  const AudioFormat config = default_input_config(device);
  LOG_INFO("[MIC_FILE] Recording config: {}Hz, {} channels, {}", config.sample_rate, config.channels,
           sample_format_name(config.format));
  auto created = WavWriter::create(in.path, config.sample_rate, config.channels);
  if (!created) return fail_ready("Failed to create WAV file: " + created.error());
  WavWriter wav = std::move(*created);
  auto opened = in.backend->open_capture(device.name, config, "Vantelor microphone");
  if (!opened) return fail_ready("Failed to build input stream: " + opened.error());
  auto stream = std::move(*opened);
  const AudioFormat format = stream->format();
  if (format.format != SampleFormat::I16 && format.format != SampleFormat::F32) {
    return fail_ready(std::string("Unsupported sample format: ") + sample_format_name(format.format));
  }
  LOG_INFO("[MIC_FILE] Initialization complete, signaling ready...");
  in.ready.try_send(done());
  in.ready.reset();

  LOG_INFO("[MIC_FILE] Waiting for start signal...");
  for (;;) {
    if (in.stop->load()) {
      LOG_INFO("[MIC_FILE] Recording cancelled before start");
      return wav.finish();
    }
    auto r = in.start.recv_for(100ms);
    if (r.status == RecvStatus::Value) break;
    if (r.status == RecvStatus::Disconnected) {
      LOG_INFO("[MIC_FILE] Start signal channel disconnected");
      return wav.finish();
    }
  }
  LOG_INFO("[MIC_FILE] Start signal received!");
  if (auto s = stream->start(); !s) {
    const std::string text = "Failed to start stream: " + s.error();
    in.started.try_send(fail(text));
    wav.finish();
    return fail(text);
  }
  in.started.try_send(std::chrono::steady_clock::now());
  in.started.reset();
  LOG_INFO("[MIC_FILE] Recording started");

  std::uint64_t samples = 0;
  AudioFormat stream_format = format;
  // The same microphone in the same layout, once the sound server is back.
  auto reopen = [&]() -> std::unique_ptr<AudioCaptureStream> {
    auto again = select_input_device(*in.backend, in.device_name, "[MIC_FILE]", DeviceListFailure::Fail);
    if (!again) return nullptr;
    auto reopened = in.backend->open_capture(again->name, config, "Vantelor microphone");
    if (!reopened) return nullptr;
    auto next = std::move(*reopened);
    const AudioFormat& f = next->format();
    if (f.sample_rate != format.sample_rate || f.channels != format.channels ||
        (f.format != SampleFormat::I16 && f.format != SampleFormat::F32) || !next->start()) {
      return nullptr;
    }
    return next;
  };
  StreamLoss loss("[MIC_FILE]", std::chrono::steady_clock::now(), format.sample_rate, format.channels, reopen,
                  in.loss);
  bool writable = true;
  while (!in.stop->load() && writable) {
    if (loss.lost()) {
      if (auto back = loss.keep_pace(wav, std::chrono::steady_clock::now(), writable)) {
        stream = std::move(back);
        stream_format = stream->format();
      }
      if (loss.lost()) std::this_thread::sleep_for(50ms);
      continue;
    }
    AudioRead r = stream->read(50ms);
    if (auto* ended = std::get_if<AudioEnded>(&r)) {
      LOG_ERROR("[MIC_FILE] Stream error: {}", ended->reason);
      stream.reset();
      loss.lose(std::chrono::steady_clock::now(), ended->reason, wav);
      continue;
    }
    auto* packet = std::get_if<AudioPacket>(&r);
    // Buffers that arrive after the stop flag are neither written nor counted.
    if (!packet || packet->frames == 0 || in.stop->load()) continue;
    writable = write_mic_packet(wav, *packet, stream_format, samples, in.path);
  }
  if (writable && loss.lost()) loss.keep_pace(wav, std::chrono::steady_clock::now(), writable);
  loss.finish(std::chrono::steady_clock::now());
  stream.reset();
  LOG_INFO("[MIC_FILE] Stream stopped");
  const std::uint64_t bytes = std::min(wav.data_bytes(), kWavMaxDataBytes);
  if (auto finished = wav.finish(); !finished) return finished;
  LOG_INFO("[MIC_FILE] Recording finished. Wrote {} samples ({} bytes)", samples, bytes);
  return done();
}

}  // namespace

Outcome<AudioSourceInfo> select_input_device(AudioBackend& backend, const std::string& device_name, const char* tag,
                                             DeviceListFailure on_list_failure) {
  std::string wanted = device_name;
  if (wanted.starts_with(kIdPrefix)) wanted.erase(0, kIdPrefix.size());
  LOG_INFO("{} Looking for device: {}", tag, wanted);
  auto listed = backend.list_sources();
  std::vector<AudioSourceInfo> devices;
  if (!listed) {
    if (on_list_failure == DeviceListFailure::Fail) return fail("Failed to enumerate devices: " + listed.error());
    LOG_ERROR("{} Failed to enumerate devices: {}", tag, listed.error());
  } else {
    devices = *listed;
  }
  const AudioSourceInfo* match = nullptr;
  for (const auto& d : devices) {
    if (!d.description.empty() && d.description == wanted) {
      match = &d;
      break;
    }
  }
  for (const auto& d : devices) {
    if (match) break;
    if (d.description.empty()) continue;
    if (d.description.find(wanted) != std::string::npos || wanted.find(d.description) != std::string::npos) match = &d;
  }
  if (match) {
    LOG_INFO("{} Matched device: {}", tag, match->description);
    return *match;
  }
  LOG_WARN("{} Device not found by name, using default", tag);
  if (auto d = default_input_device(backend, devices)) return *d;
  return fail("No input device available");
}

AudioFormat default_input_config(const AudioSourceInfo& device) {
  const SampleFormat f = device.format.format == SampleFormat::I16 ? SampleFormat::I16 : SampleFormat::F32;
  return make_audio_format(f, device.format.sample_rate, device.format.channels);
}

MicFileRecorder::MicFileRecorder(std::shared_ptr<AudioBackend> backend, std::string device_name,
                                 std::filesystem::path folder)
    : backend_(std::move(backend)),
      device_name_(std::move(device_name)),
      path_(std::move(folder) / "mic_audio.wav"),
      stop_flag_(std::make_shared<std::atomic<bool>>(false)) {}

MicFileRecorder::~MicFileRecorder() { stop(); }

Status MicFileRecorder::prepare(std::chrono::milliseconds limit) {
  if (prepared_) return fail("Mic file recording already prepared");
  prepared_ = true;
  LOG_INFO("[MIC_FILE] Preparing mic file recording to: {}", quoted_path(path_.string()));
  auto [ready_tx, ready_rx] = make_channel<Status>();
  auto [start_tx, start_rx] = make_channel<bool>();
  auto [started_tx, started_rx] = make_channel<Outcome<SteadyTime>>();
  stop_flag_->store(false);
  auto inputs = std::make_shared<MicThreadInputs>(MicThreadInputs{
      backend_, device_name_, path_, stop_flag_, std::move(ready_tx), std::move(start_rx), std::move(started_tx),
      loss_});
  auto body = [inputs] {
    if (auto ran = mic_file_recorder_loop(*inputs); !ran) LOG_ERROR("[MIC_FILE] Recording error: {}", ran.error());
    inputs->ready.reset();
    inputs->started.reset();
    inputs->start.reset();
  };
  if (auto spawned = spawn_named("mic-file-record", std::move(body), thread_); !spawned) {
    stop_flag_->store(true);
    return fail(spawned.error());
  }
  start_sender_ = std::move(start_tx);
  started_receiver_ = std::move(started_rx);
  LOG_INFO("[SYNC] Mic file recording prepared, waiting for ready...");
  auto r = ready_rx.recv_for(limit);
  Status ready = done();
  if (r.status == RecvStatus::Value) ready = *r.value;
  if (r.status == RecvStatus::Timeout) ready = fail("Timeout waiting for mic initialization");
  if (r.status == RecvStatus::Disconnected) ready = fail("Mic thread disconnected during initialization");
  if (ready) {
    LOG_INFO("[SYNC] Mic ready!");
    return done();
  }
  LOG_WARN("[SYNC] Mic initialization timeout or error: {}", ready.error());
  stop_flag_->store(true);
  return ready;
}

Outcome<SteadyTime> MicFileRecorder::start() {
  Sender<bool> start = std::move(start_sender_);
  if (!start || stop_flag_->load() || !start.try_send(true)) return fail("Failed to send mic start signal");
  start.reset();
  Receiver<Outcome<SteadyTime>> started = std::move(started_receiver_);
  auto r = started.recv_for(3000ms);
  if (r.status == RecvStatus::Value) return std::move(*r.value);
  if (r.status == RecvStatus::Timeout) return fail("Timeout waiting for mic start");
  return fail("Mic thread ended before starting");
}

void MicFileRecorder::stop() {
  // The start sender stays until the join, so a waiting thread sees the stop flag
  // (a cancel) rather than a closed channel.
  stop_flag_->store(true);
  if (thread_.joinable()) {
    LOG_INFO("Waiting for mic file recording thread to finish...");
    if (join_with_timeout(std::move(thread_), 5000ms, "[MIC_FILE] Timeout waiting for mic file recording thread").joined) {
      LOG_INFO("Mic file recording thread finished");
    }
  }
  start_sender_.reset();
}

}  // namespace vantelor
