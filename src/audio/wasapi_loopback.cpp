// The system audio's recorder; on Linux it reads the default sink's PulseAudio monitor.
#include "audio/wasapi_loopback.h"

#include "base/path_quote.h"
#include "base/logger.h"
#include "audio/pcm_convert.h"
#include "audio/stream_loss.h"
#include "audio/wav_writer.h"
#include "base/worker_thread.h"

namespace vantelor {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kKeepaliveMaxErrors = 50;

// The default playback device: its mix format and the source that carries it.
Outcome<AudioSinkInfo> default_render_device(AudioBackend& backend) {
  auto defaults = backend.defaults();
  if (!defaults) return fail(defaults.error());
  const std::string& sink = defaults->default_sink;
  if (sink.empty()) return fail("No default playback device");
  return backend.sink_info(sink);
}

std::string format_text(const AudioFormat& f) {
  return fmt::format("{}Hz, {} ch, {} bits, block_align={}", f.sample_rate, f.channels, f.bits_per_sample,
                     f.block_align());
}

// Live capture; a failure when the set-up fails or the device goes away.
Status loopback_capture_loop(AudioBackend& backend, std::atomic<bool>& capturing,
                             Sender<AudioChunk>& chunks, Sender<Status>& ready) {
  auto device = default_render_device(backend);
  if (!device) return fail("Failed to get default render device: " + device.error());
  const AudioSinkInfo& sink = *device;
  LOG_INFO("[WASAPI] Format: {}", format_text(sink.format));
  auto opened = backend.open_capture(sink.monitor_source, sink.format, "Vantelor system audio");
  if (!opened) return fail("Failed to initialize audio client: " + opened.error());
  auto& stream = *opened;
  if (auto s = stream->start(); !s) return fail("Failed to start audio client: " + s.error());
  ready.try_send(done());
  ready.reset();
  const AudioFormat format = stream->format();
  while (capturing.load()) {
    AudioRead r = stream->read(100ms);
    if (auto* ended = std::get_if<AudioEnded>(&r)) return fail("Capture stream ended: " + ended->reason);
    auto* packet = std::get_if<AudioPacket>(&r);
    if (!packet || packet->frames == 0) continue;
    auto samples = packet_to_float_samples(*packet, format);
    if (!samples) {
      LOG_WARN("[WASAPI] Unsupported bits per sample: {}", format.bits_per_sample);
      samples.emplace();
    }
    chunks.try_send(std::move(*samples));  // dropped when 32 wait or the reader is gone
  }
  return done();
}

struct FileThreadInputs {
  std::shared_ptr<AudioBackend> backend;
  std::filesystem::path path;
  std::shared_ptr<std::atomic<bool>> file_recording;
  Sender<Status> ready;
  Receiver<bool> start;
  Sender<Outcome<SteadyTime>> started;
  std::shared_ptr<AudioLossReport> loss;
};

// Writes one converted packet; false when recording must end.
bool write_packet(WavWriter& wav, const AudioPacket& packet, const AudioFormat& format, std::uint64_t& samples,
                  const std::filesystem::path& path) {
  auto pcm = packet_to_pcm16(packet, format);
  samples += std::uint64_t(packet.frames) * format.channels;
  if (!pcm) {
    LOG_WARN("[WASAPI] Unsupported bits per sample for PCM conversion: {}", format.bits_per_sample);
    return true;
  }
  switch (wav.append(*pcm)) {
    case WavAppend::Ok: return true;
    case WavAppend::Failed:
      LOG_ERROR("[WASAPI FILE] Write error: {}", wav.last_error());
      return false;
    case WavAppend::LimitReached:
      LOG_WARN("[WASAPI FILE] {} reached the WAV size limit ({} data bytes); closing it", quoted_path(path.string()),
               kWavMaxDataBytes);
      return false;
  }
  return false;
}

Status loopback_file_record_loop(FileThreadInputs& in) {
  auto fail_ready = [&](std::string text) {
    in.ready.try_send(fail(text));
    return Status(fail(std::move(text)));
  };
  auto device = default_render_device(*in.backend);
  if (!device) return fail_ready("Failed to get default render device: " + device.error());
  const AudioSinkInfo& sink = *device;
  LOG_INFO("[WASAPI FILE] Device: {}", sink.description);
  LOG_INFO("[WASAPI FILE] Format: {}", format_text(sink.format));
  auto opened = in.backend->open_capture(sink.monitor_source, sink.format, "Vantelor system audio file");
  if (!opened) return fail_ready("Failed to initialize audio client: " + opened.error());
  auto stream = std::move(*opened);
  const AudioFormat format = stream->format();
  auto created = WavWriter::create(in.path, format.sample_rate, format.channels);
  if (!created) return fail_ready("Failed to create WAV file: " + created.error());
  WavWriter wav = std::move(*created);
  in.ready.try_send(done());
  in.ready.reset();

  // Ready: the stream is open but paused; nothing is written until the start signal.
  bool go = false;
  while (in.file_recording->load() && !go) {
    auto r = in.start.recv_for(100ms);
    if (r.status == RecvStatus::Value) go = true;
    if (r.status == RecvStatus::Disconnected) break;
  }
  if (!go || !in.file_recording->load()) return wav.finish();  // a 44-byte file, data size 0

  if (auto s = stream->start(); !s) {
    const std::string text = "Failed to start audio client: " + s.error();
    in.started.try_send(fail(text));
    wav.finish();
    return fail(text);
  }
  in.started.try_send(std::chrono::steady_clock::now());
  in.started.reset();
  LOG_INFO("[WASAPI FILE] Recording started");

  std::uint64_t samples = 0;
  bool stopped = true;  // false when the file ended the recording
  AudioFormat stream_format = format;
  // The same device in the same layout, once the sound server is back.
  auto reopen = [&]() -> std::unique_ptr<AudioCaptureStream> {
    auto again = default_render_device(*in.backend);
    if (!again) return nullptr;
    const AudioSinkInfo& now_sink = *again;
    auto reopened = in.backend->open_capture(now_sink.monitor_source, sink.format, "Vantelor system audio file");
    if (!reopened) return nullptr;
    auto next = std::move(*reopened);
    const AudioFormat& f = next->format();
    if (f.sample_rate != format.sample_rate || f.channels != format.channels || !next->start()) return nullptr;
    return next;
  };
  StreamLoss loss("[WASAPI FILE]", std::chrono::steady_clock::now(), format.sample_rate, format.channels, reopen,
                  in.loss);
  while (in.file_recording->load()) {
    if (loss.lost()) {
      bool writable = true;
      if (auto back = loss.keep_pace(wav, std::chrono::steady_clock::now(), writable)) {
        stream = std::move(back);
        stream_format = stream->format();
      }
      if (!writable) {
        stopped = false;
        break;
      }
      if (loss.lost()) std::this_thread::sleep_for(100ms);
      continue;
    }
    AudioRead r = stream->read(100ms);
    if (auto* ended = std::get_if<AudioEnded>(&r)) {
      LOG_ERROR("[WASAPI FILE] Capture device lost: {}", ended->reason);
      stream.reset();
      loss.lose(std::chrono::steady_clock::now(), ended->reason, wav);
      continue;
    }
    auto* packet = std::get_if<AudioPacket>(&r);
    if (!packet || packet->frames == 0) continue;
    if (!write_packet(wav, *packet, stream_format, samples, in.path)) {
      stopped = false;
      break;
    }
  }
  if (stopped && loss.lost()) {
    bool writable = true;
    loss.keep_pace(wav, std::chrono::steady_clock::now(), writable);
  }
  loss.finish(std::chrono::steady_clock::now());
  // What the stream still owes belongs to the time the recording ran; without it a
  // short recording on an idle device could end up empty.
  if (stream) {
    for (const auto& packet : stream->finish()) {
      if (!stopped) break;
      if (packet.frames > 0) stopped = write_packet(wav, packet, stream_format, samples, in.path);
    }
  }
  stream.reset();
  const std::uint64_t bytes = wav.data_bytes();
  if (auto finished = wav.finish(); !finished) return finished;
  LOG_INFO("[WASAPI FILE] Recording stopped. Wrote {} samples ({} bytes)", samples, std::min(bytes, kWavMaxDataBytes));
  return done();
}

Status silent_render_keepalive_loop(AudioBackend& backend, std::atomic<bool>& stop) {
  auto device = default_render_device(backend);
  if (!device) return fail("Failed to get default render device: " + device.error());
  const AudioSinkInfo& sink = *device;
  auto opened = backend.open_render(sink.name, sink.format);
  if (!opened) return fail("Failed to initialize render client: " + opened.error());
  auto& render = *opened;
  std::uint32_t errors = 0;
  auto count_error = [&](const char* what, const std::string& text) {
    ++errors;
    LOG_WARN("[WASAPI KEEPALIVE] {} error ({}/{}): {}", what, errors, kKeepaliveMaxErrors, text);
    if (errors >= kKeepaliveMaxErrors) {
      LOG_WARN("[WASAPI KEEPALIVE] giving up after {} consecutive errors", errors);
      return false;
    }
    std::this_thread::sleep_for(10ms);
    return true;
  };
  while (!stop.load()) {
    render->wait(100ms);
    if (stop.load()) break;
    auto available = render->available_frames();
    if (!available) {
      if (!count_error("get_available_space", available.error())) break;
      continue;
    }
    const std::uint32_t frames = *available;
    if (frames == 0) continue;
    if (auto written = render->write_silence(frames); !written) {
      if (!count_error("write_to_device", written.error())) break;
      continue;
    }
    errors = 0;
  }
  return done();
}

}  // namespace

WasapiLoopback::WasapiLoopback(std::shared_ptr<AudioBackend> backend)
    : backend_(std::move(backend)),
      capturing_(std::make_shared<std::atomic<bool>>(false)),
      file_recording_(std::make_shared<std::atomic<bool>>(false)),
      keepalive_stop_(std::make_shared<std::atomic<bool>>(false)) {}

WasapiLoopback::~WasapiLoopback() {
  stop_loopback_capture();
  stop_file_recording();
}

Outcome<Receiver<AudioChunk>> WasapiLoopback::start_loopback_capture() {
  if (capturing_->load()) return fail("Already capturing");
  auto [chunk_tx, chunk_rx] = make_channel<AudioChunk>(kLoopbackQueueChunks);
  auto [ready_tx, ready_rx] = make_channel<Status>();
  capturing_->store(true);
  auto body = [backend = backend_, capturing = capturing_, chunks = std::move(chunk_tx),
               ready = std::move(ready_tx)]() mutable {
    if (auto ran = loopback_capture_loop(*backend, *capturing, chunks, ready); !ran) {
      LOG_ERROR("[WASAPI] Capture loop error: {}", ran.error());
      ready.try_send(ran);
    }
    capturing->store(false);
  };
  if (auto spawned = spawn_named("wasapi-loopback-capture", std::move(body), capture_thread_); !spawned) {
    capturing_->store(false);
    return fail("Failed to spawn capture thread: " + spawned.error());
  }
  capture_ready_receiver_ = std::move(ready_rx);
  return std::move(chunk_rx);
}

Status WasapiLoopback::wait_capture_ready(std::chrono::milliseconds limit) {
  Receiver<Status> ready = std::move(capture_ready_receiver_);
  if (!ready) return fail("No pending capture");
  auto r = ready.recv_for(limit);
  if (r.status == RecvStatus::Value) return *r.value;
  if (r.status == RecvStatus::Timeout) return fail("Timeout waiting for WASAPI initialization");
  return fail("WASAPI thread disconnected during initialization");
}

void WasapiLoopback::stop_loopback_capture() {
  capturing_->store(false);
  if (!capture_thread_.joinable()) return;
  join_with_timeout(std::move(capture_thread_), 2000ms, "[WASAPI] Timeout waiting for capture thread, continuing anyway");
}

Status WasapiLoopback::prepare_file_recording(const std::filesystem::path& path) {
  if (file_recording_->load()) return fail("Already recording to file");
  keepalive_stop_->store(false);
  auto [ready_tx, ready_rx] = make_channel<Status>();
  auto [start_tx, start_rx] = make_channel<bool>();
  auto [started_tx, started_rx] = make_channel<Outcome<SteadyTime>>();
  file_recording_->store(true);
  auto inputs = std::make_shared<FileThreadInputs>(
      FileThreadInputs{backend_, path, file_recording_, std::move(ready_tx), std::move(start_rx), std::move(started_tx),
                       file_loss_});
  auto body = [inputs] {
    if (auto ran = loopback_file_record_loop(*inputs); !ran) {
      LOG_ERROR("[WASAPI] File record loop error: {}", ran.error());
    }
    inputs->file_recording->store(false);
    // Release the channel ends now, so waiters see the end at once.
    inputs->ready.reset();
    inputs->started.reset();
  };
  if (auto spawned = spawn_named("wasapi-file-record", std::move(body), file_record_thread_); !spawned) {
    file_recording_->store(false);
    return fail("Failed to spawn file record thread: " + spawned.error());
  }
  file_start_sender_ = std::move(start_tx);
  file_ready_receiver_ = std::move(ready_rx);
  file_started_receiver_ = std::move(started_rx);
  return done();
}

Status WasapiLoopback::wait_file_recording_ready(std::uint64_t limit_ms) {
  Receiver<Status> ready = std::move(file_ready_receiver_);
  if (!ready) return fail("No pending preparation");
  auto r = ready.recv_for(std::chrono::milliseconds(limit_ms));
  if (r.status == RecvStatus::Value) return *r.value;
  if (r.status == RecvStatus::Timeout) return fail("Timeout waiting for WASAPI initialization");
  return fail("WASAPI thread disconnected during initialization");
}

Outcome<SteadyTime> WasapiLoopback::signal_file_recording_start() {
  Sender<bool> start = std::move(file_start_sender_);
  if (!start) return fail("No pending preparation or already started");
  if (keepalive_stop_->load()) return fail("signal_file_recording_start called without a fresh prepare_file_recording");
  auto body = [backend = backend_, stop = keepalive_stop_] {
    if (auto ran = silent_render_keepalive_loop(*backend, *stop); !ran) {
      LOG_WARN("[WASAPI KEEPALIVE] Loop error: {}", ran.error());
    }
  };
  if (auto spawned = spawn_named("wasapi-silent-render-keepalive", std::move(body), keepalive_thread_); !spawned) {
    LOG_WARN("[WASAPI] Silent render keep-alive unavailable: Failed to spawn silent render thread: {} (silence may be trimmed)", spawned.error());
  }
  if (!start.try_send(true)) return fail("Failed to send start signal");
  start.reset();
  // Only a stream that really started gets a start instant (and so an offset).
  Receiver<Outcome<SteadyTime>> started = std::move(file_started_receiver_);
  auto r = started.recv_for(3000ms);
  if (r.status == RecvStatus::Value) return std::move(*r.value);
  if (r.status == RecvStatus::Timeout) return fail("Timeout waiting for WASAPI start");
  return fail("WASAPI thread ended before starting");
}

void WasapiLoopback::stop_file_recording() {
  file_recording_->store(false);
  if (file_record_thread_.joinable()) {
    join_with_timeout(std::move(file_record_thread_), 3000ms, "[WASAPI] Timeout waiting for file record thread");
  }
  if (!keepalive_thread_.joinable()) return;
  keepalive_stop_->store(true);
  join_with_timeout(std::move(keepalive_thread_), 2000ms, "[WASAPI] Timeout waiting for silent render thread");
}

SystemAudioFileRecorder::SystemAudioFileRecorder(std::shared_ptr<AudioBackend> backend, std::filesystem::path folder)
    : path_(std::move(folder) / "audio.wav"), loopback_(std::move(backend)) {}

Status SystemAudioFileRecorder::prepare(std::chrono::milliseconds limit) {
  if (auto prepared = loopback_.prepare_file_recording(path_); !prepared) return prepared;
  if (auto ready = loopback_.wait_file_recording_ready(std::uint64_t(limit.count())); !ready) {
    loopback_.stop_file_recording();
    return ready;
  }
  return done();
}

Outcome<SteadyTime> SystemAudioFileRecorder::start() { return loopback_.signal_file_recording_start(); }

void SystemAudioFileRecorder::stop() { loopback_.stop_file_recording(); }

}  // namespace vantelor
