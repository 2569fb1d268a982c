#include "session/session_dependencies.h"
#include "ffmpeg/ffmpeg_path.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "config/app_paths.h"
#include "platform/platform.h"
#include "process/tool_process.h"
#include "ffmpeg/encoder_choice.h"
#include "base/logger.h"
#include "audio/mic_recorder.h"
#include "audio/wasapi_loopback.h"

namespace vantelor {

namespace {

// The recorder wants only whether the stream started; the instant stays with the audio side.
Status started_status(const Outcome<SteadyTime>& result) {
  if (!result) return fail(result.error());
  return done();
}

// The recorder's view of the system-audio file recorder.
class LoopbackFileSource final : public SystemAudioFileSource {
 public:
  explicit LoopbackFileSource(std::shared_ptr<AudioBackend> backend) : loopback_(std::move(backend)) {}
  Status prepare_file_recording(const std::filesystem::path& wav) override {
    return loopback_.prepare_file_recording(wav);
  }
  Status wait_file_recording_ready(std::chrono::milliseconds timeout) override {
    return loopback_.wait_file_recording_ready(static_cast<std::uint64_t>(timeout.count()));
  }
  Status signal_file_recording_start() override { return started_status(loopback_.signal_file_recording_start()); }
  void stop_file_recording() override { loopback_.stop_file_recording(); }
  std::string loss_note() const override { return loopback_.file_loss_note(); }

 private:
  WasapiLoopback loopback_;
};

// The recorder's view of the microphone file recorder: its thread starts and
// readies in one step, so the readiness wait is where it is built.
class MicRecorderSource final : public MicFileSource {
 public:
  explicit MicRecorderSource(std::shared_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
  Status start_thread(const std::string& device, const std::filesystem::path& wav,
                      std::shared_ptr<std::atomic<bool>>) override {
    recorder_ = std::make_unique<MicFileRecorder>(backend_, device, wav.parent_path());
    return done();
  }
  Status wait_ready(std::chrono::milliseconds timeout) override {
    if (!recorder_) return fail("Mic thread disconnected during initialization");
    Status prepared = recorder_->prepare(timeout);
    ready_ = prepared.ok();
    return prepared;
  }
  Status send_start() override {
    if (!recorder_ || !ready_) return fail("Failed to send mic start signal");
    ready_ = false;
    return started_status(recorder_->start());
  }
  bool has_start_sender() const override { return recorder_ && ready_; }
  std::string loss_note() const override { return recorder_ ? recorder_->loss_note() : std::string(); }
  void join() override {
    if (recorder_) recorder_->stop();
  }

 private:
  const std::shared_ptr<AudioBackend> backend_;
  std::unique_ptr<MicFileRecorder> recorder_;  // owner thread only
  bool ready_ = false;
};

}  // namespace

EncoderChoiceMemory encoder_memory_for(App& app) { return EncoderChoiceMemory(app.paths.encoder_choice_file()); }

void choose_encoder_ahead(App& app) {
  const std::filesystem::path ffmpeg = find_ffmpeg_path();
  EncoderChoiceMemory memory = encoder_memory_for(app);
  if (memory.remembered(ffmpeg)) return;
  if (auto chosen = memory.choose(ffmpeg)) {
    LOG_INFO("[RECORDING] Encoder chosen ahead of the first capture: {}", chosen->name);
  } else {
    LOG_WARN("[RECORDING] No encoder chosen ahead: {}", chosen.error());
  }
}

RecorderSettings recorder_settings_for(App& app) {
  RecorderSettings settings;
  settings.capture = app.platform.capture.get();
  settings.ending = &app.state.ending_by_signal;
  settings.ffmpeg_path = find_ffmpeg_path().string();
  auto encoder = encoder_memory_for(app).choose(settings.ffmpeg_path);
  if (encoder) {
    settings.encoder_args = encoder->args;
  } else {
    LOG_WARN("[RECORDING] {}; the recorder falls back to its own encoder choice", encoder.error());
  }
  std::shared_ptr<AudioBackend> audio = app.platform.audio;
  if (audio) {
    settings.audio.make_system_audio = [audio] { return std::make_unique<LoopbackFileSource>(audio); };
    settings.audio.make_mic = [audio] { return std::make_unique<MicRecorderSource>(audio); };
  }
  return settings;
}

std::unique_ptr<CaptureLevelMeters> start_level_meters(App& app, const std::optional<std::string>& mic_device,
                                                       bool system_audio) {
  if (!app.platform.audio || (!mic_device && !system_audio)) return nullptr;
  EventHub& events = app.events;
  auto meters = std::make_unique<CaptureLevelMeters>(
      app.platform.audio, [&events](const std::string& event, const Json& payload) { events.emit(event, payload); });
  if (mic_device) {
    if (auto started = meters->start_mic_level_thread(*mic_device); !started) {
      LOG_WARN("Failed to start mic level thread: {}", started.error());
    }
  }
  if (system_audio) {
    if (auto started = meters->start_system_audio_level_thread(); !started) {
      LOG_WARN("Failed to start system audio level thread: {}", started.error());
    }
  }
  return meters;
}

void abort_recorder(std::unique_ptr<SimpleRecorder> recorder) {
  recorder->abort();
  recorder.reset();
}

}  // namespace vantelor
