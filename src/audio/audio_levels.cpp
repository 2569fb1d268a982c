#include "audio/audio_levels.h"

#include "base/channel.h"
#include "base/logger.h"
#include "audio/mic_recorder.h"
#include "audio/pcm_convert.h"
#include "audio/wasapi_loopback.h"
#include "base/worker_thread.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kEmitInterval = 50ms;

float band_rms(std::span<const float> s) {
  float sum = 0.0f;
  for (float v : s) sum += v * v;
  return std::sqrt(sum / float(s.size()));
}

nlohmann::ordered_json float_json(float v) {
  if (!std::isfinite(v)) return nullptr;
  // The shortest text that reads back as the same 32-bit float (0.3, not 0.30000001...).
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

void emit_levels(const AudioEventEmitter& emit, const char* event, const char* source, const AudioLevels& levels) {
  if (emit) emit(event, to_json(AudioLevelEvent{source, levels}));
}

void mic_level_loop(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit, std::string device_name,
                    std::shared_ptr<std::atomic<bool>> stop) {
  LOG_INFO("[MIC_LEVEL] Mic level loop started");
  auto chosen = select_input_device(*backend, device_name, "[MIC_LEVEL]", DeviceListFailure::UseDefault);
  if (!chosen) {
    LOG_ERROR("[MIC_LEVEL] {}", chosen.error());
    return;
  }
  const AudioSourceInfo& device = *chosen;
  const AudioFormat config = default_input_config(device);
  LOG_INFO("[MIC_LEVEL] Input config: {} channels, {}Hz, {}", config.channels, config.sample_rate,
           sample_format_name(config.format));
  auto last_emit = Clock::now();
  auto opened = backend->open_capture(device.name, config, "Vantelor microphone level");
  if (!opened) {
    LOG_ERROR("[MIC_LEVEL] Failed to build input stream: {}", opened.error());
    return;
  }
  auto& stream = *opened;
  const AudioFormat format = stream->format();
  if (format.format != SampleFormat::I16 && format.format != SampleFormat::F32) {
    LOG_ERROR("[MIC_LEVEL] Unsupported sample format: {}", sample_format_name(format.format));
    return;
  }
  if (auto s = stream->start(); !s) {
    LOG_ERROR("[MIC_LEVEL] Failed to start stream: {}", s.error());
    return;
  }
  LOG_INFO("[MIC_LEVEL] Stream started, waiting for stop signal...");
  while (!stop->load()) {
    AudioRead r = stream->read(50ms);
    if (auto* ended = std::get_if<AudioEnded>(&r)) {
      LOG_ERROR("[MIC_LEVEL] Stream error: {}", ended->reason);
      break;
    }
    auto* packet = std::get_if<AudioPacket>(&r);
    if (!packet || stop->load()) continue;
    // No gain here: the file's gain of 2 is for the file only.
    auto samples = packet_to_float_samples(*packet, format);
    if (!samples || !emit) continue;
    const auto now = Clock::now();
    if (now - last_emit < kEmitInterval) continue;
    emit_levels(emit, "audio-level", "mic", compute_audio_levels(*samples));
    last_emit = now;
  }
  LOG_INFO("[MIC_LEVEL] Stop signal received, ending mic level loop");
}

void system_audio_level_loop(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit,
                             std::shared_ptr<std::atomic<bool>> stop) {
  LOG_INFO("[SYSTEM_AUDIO_LEVEL] System audio level loop started");
  WasapiLoopback loopback(backend);
  auto started = loopback.start_loopback_capture();
  if (!started) {
    LOG_ERROR("[SYSTEM_AUDIO_LEVEL] Failed to start WASAPI capture: {}", started.error());
    return;
  }
  auto& chunks = *started;
  LOG_INFO("[SYSTEM_AUDIO_LEVEL] WASAPI loopback started, processing audio...");
  auto last_emit = Clock::now();
  while (!stop->load()) {
    auto r = chunks.recv_for(100ms);
    if (r.status == RecvStatus::Disconnected) {
      LOG_INFO("[SYSTEM_AUDIO_LEVEL] Channel disconnected, ending loop");
      break;
    }
    if (r.status != RecvStatus::Value || !emit) continue;
    const auto now = Clock::now();
    if (now - last_emit < kEmitInterval) continue;
    emit_levels(emit, "audio-level", "system", compute_audio_levels(*r.value));
    last_emit = now;
  }
  loopback.stop_loopback_capture();
  LOG_INFO("[SYSTEM_AUDIO_LEVEL] System audio level loop ended");
}

void audio_preview_loop(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit,
                        std::shared_ptr<std::atomic<bool>> running, Sender<Status> ready) {
  LOG_INFO("[AUDIO_PREVIEW] Preview thread started");
  WasapiLoopback loopback(backend);
  auto started = loopback.start_loopback_capture();
  const Status capturing = started ? loopback.wait_capture_ready(3000ms) : Status(fail(started.error()));
  if (!capturing) {
    LOG_ERROR("[AUDIO_PREVIEW] Failed to start capture: {}", capturing.error());
    ready.try_send(capturing);
    return;
  }
  ready.try_send(done());
  ready.reset();
  auto& chunks = *started;
  std::vector<float> buffer;
  auto noted = Clock::now();
  while (running->load()) {
    auto r = chunks.recv_for(10ms);
    if (r.status == RecvStatus::Disconnected) {
      LOG_INFO("[AUDIO_PREVIEW] Channel disconnected");
      break;
    }
    if (r.status == RecvStatus::Value) buffer.insert(buffer.end(), r.value->begin(), r.value->end());
    if (Clock::now() - noted < kEmitInterval || buffer.empty()) continue;
    if (running->load()) emit_levels(emit, "audio-preview-level", "system", compute_preview_levels(buffer));
    buffer.clear();
    noted = Clock::now();
  }
  loopback.stop_loopback_capture();
  LOG_INFO("[AUDIO_PREVIEW] Preview thread exiting");
}

void join_meters(std::vector<std::thread>& threads, const char* waiting, const char* finished, const char* timeout) {
  if (threads.empty()) return;
  LOG_INFO("{}", waiting);
  bool all = true;
  for (auto& t : threads) all = join_with_timeout(std::move(t), 5000ms, timeout).joined && all;
  threads.clear();
  if (all) LOG_INFO("{}", finished);
}

}  // namespace

AudioLevels compute_audio_levels(std::span<const float> samples) {
  AudioLevels out;
  const std::size_t n = samples.size();
  if (n < kLevelBands) return out;
  const std::size_t chunk = n / kLevelBands;
  for (std::size_t i = 0; i < kLevelBands; ++i) {
    out.levels[i] = std::min(1.0f, 3.0f * band_rms(samples.subspan(i * chunk, chunk)));
  }
  out.rms = std::min(1.0f, 3.0f * band_rms(samples));
  return out;
}

AudioLevels compute_preview_levels(std::span<const float> samples) {
  AudioLevels out;
  const std::size_t n = samples.size();
  if (n < kLevelBands) return out;
  const std::size_t size = n / kLevelBands;
  float sum = 0.0f;
  for (std::size_t i = 0; i < kLevelBands; ++i) {
    const float rms = band_rms(samples.subspan(i * size, size));
    float level = 3.0f * rms;
    if (level < 0.0f) level = 0.0f;  // comparisons keep NaN as NaN
    if (level > 1.0f) level = 1.0f;
    out.levels[i] = level;
    sum += rms;
  }
  out.rms = sum / float(kLevelBands);
  return out;
}

nlohmann::ordered_json to_json(const AudioLevelEvent& event) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (float v : event.levels.levels) levels.push_back(float_json(v));
  return {{"source", event.source}, {"levels", std::move(levels)}, {"rms", float_json(event.levels.rms)}};
}

CaptureLevelMeters::CaptureLevelMeters(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit)
    : backend_(std::move(backend)), emit_(std::move(emit)), level_stop_(std::make_shared<std::atomic<bool>>(false)) {}

CaptureLevelMeters::~CaptureLevelMeters() { stop(); }

Status CaptureLevelMeters::start_mic_level_thread(const std::string& device_name) {
  LOG_INFO("[MIC_LEVEL] Starting mic level thread for: {}", device_name);
  std::thread t;
  if (auto spawned = spawn_named(
          "windows-mic-level",
          [b = backend_, emit = emit_, device_name, stop = level_stop_] { mic_level_loop(b, emit, device_name, stop); },
          t);
      !spawned) {
    return fail(spawned.error());
  }
  mic_level_threads_.push_back(std::move(t));
  return done();
}

Status CaptureLevelMeters::start_system_audio_level_thread() {
  LOG_INFO("[SYSTEM_AUDIO_LEVEL] Starting system audio level thread");
  std::thread t;
  if (auto spawned = spawn_named(
          "windows-system-audio-level",
          [b = backend_, emit = emit_, stop = level_stop_] { system_audio_level_loop(b, emit, stop); }, t);
      !spawned) {
    return fail(spawned.error());
  }
  system_level_threads_.push_back(std::move(t));
  return done();
}

void CaptureLevelMeters::stop() {
  level_stop_->store(true);
  join_meters(mic_level_threads_, "Waiting for mic level thread to finish...", "Mic level thread finished",
              "[MIC_LEVEL] Timeout waiting for mic level thread");
  join_meters(system_level_threads_, "Waiting for system audio level thread to finish...",
              "System audio level thread finished", "[SYSTEM_AUDIO_LEVEL] Timeout waiting for system audio level thread");
}

AudioPreview::~AudioPreview() { stop(); }

Status AudioPreview::start(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit) {
  std::lock_guard lock(mutex_);
  LOG_INFO("[AUDIO_PREVIEW] Starting system audio preview");
  stop_locked();
  auto running = std::make_shared<std::atomic<bool>>(true);
  auto [ready_tx, ready_rx] = make_channel<Status>();
  std::thread t;
  if (auto spawned = spawn_named("audio-preview",
                                 [backend, emit, running, ready = std::move(ready_tx)]() mutable {
                                   audio_preview_loop(backend, emit, running, std::move(ready));
                                 },
                                 t);
      !spawned) {
    return fail("Failed to spawn preview thread: " + spawned.error());
  }
  preview_running_ = running;
  preview_thread_ = std::move(t);
  // Answer only once the capture really runs, so a failure is not reported as success.
  auto r = ready_rx.recv_for(4000ms);
  Status ready = done();
  if (r.status == RecvStatus::Value) ready = *r.value;
  if (r.status == RecvStatus::Timeout) ready = fail("Timeout waiting for WASAPI initialization");
  if (r.status == RecvStatus::Disconnected) ready = fail("WASAPI thread disconnected during initialization");
  if (!ready) {
    stop_locked();
    return fail("Failed to start capture: " + ready.error());
  }
  LOG_INFO("[AUDIO_PREVIEW] System audio preview started (Windows)");
  return done();
}

void AudioPreview::stop() {
  std::lock_guard lock(mutex_);
  stop_locked();
}

void AudioPreview::stop_locked() {
  if (!preview_running_) return;
  LOG_INFO("[AUDIO_PREVIEW] Stopping preview");
  preview_running_->store(false);
  preview_running_.reset();
  if (join_with_timeout(std::move(preview_thread_), 2000ms, "[AUDIO_PREVIEW] Timeout waiting for thread").joined) {
    LOG_INFO("[AUDIO_PREVIEW] Preview thread joined");
  }
}

}  // namespace vantelor
