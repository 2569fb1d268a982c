#include "captions/transcribe_audio.h"

#include "base/path_quote.h"
#include "base/logger.h"
#include "captions/whisper_models.h"
#include "captions/audio_preparation.h"
#include "captions/model_download.h"
#include "ffmpeg/ffmpeg_path.h"
#include "app/event_hub.h"

#include <mutex>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

#define WHISPER_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kWhisperLogTarget, __VA_ARGS__)

std::mutex one_run_at_a_time;

void emit_progress(EventHub& events, int progress) {
  try {
    events.emit("whisper-transcribe-progress", Json{{"progress", progress}});
  } catch (...) {  // a failed emit never fails the run
  }
}

}  // namespace

Outcome<TranscriptionResult> transcribe_audio(EventHub& events, const std::string& audio_path, const std::string& model_name,
                               const SpeechEngineFactory& make_engine) {
  const auto model = parse_model_type(model_name);
  if (!model) return fail(invalid_model_text(model_name));
  const CaptionSettings settings = caption_settings();
  if (!is_model_installed(*model, settings)) return fail("Model '" + model_name + "' is not installed");
  const auto dir = whisper_models_dir();
  if (!dir) return fail("Failed to get model path");
  const fs::path model_path = *dir / model_file_name(*model);
  WHISPER_LOG(Info, "Starting transcription: audio={}, model={}", audio_path, variant_name(*model));

  // The audio is looked at before the voice-activity model: a missing file must
  // not start a download.
  std::error_code ec;
  const fs::path audio = fs::u8path(audio_path);
  if (!fs::exists(audio, ec) || ec) return fail("Audio file not found: " + quoted_path(audio));

  std::optional<fs::path> vad_path;
  if (auto vad = ensure_vad_model(settings)) {
    WHISPER_LOG(Info, "VAD model ready: {}", quoted_path(*vad));
    vad_path = *vad;
  } else {
    WHISPER_LOG(Warn, "Failed to get VAD model, timestamps may be inaccurate: {}", vad.error());
  }

  auto samples = load_wav_mono_16k(audio);
  if (!samples) return fail(samples.error());
  const auto total_cs = static_cast<std::int64_t>(samples->size() * 100 / kSpeechRate);
  WHISPER_LOG(Info, "Loaded {} audio samples (duration: {:.1f}s)", samples->size(), static_cast<double>(total_cs) / 100.0);

  std::lock_guard run_lock(one_run_at_a_time);
  emit_progress(events, 0);
  transcribe_progress_cs.store(0);
  Outcome<std::vector<TranscriptionSegment>> result = fail("Task join error: the run did not start");
  {
    TranscribeProgressPoller poller(total_cs, [&events](int p) { emit_progress(events, p); });
    try {
      auto engine = make_engine();
      result = run_transcription_worker(*engine, *samples, model_path, vad_path);
    } catch (const std::exception& e) {
      result = fail(std::string("Task join error: ") + e.what());
    } catch (...) {
      result = fail("Task join error: the run ended abnormally");
    }
  }  // the poller is stopped before the last event
  if (!result) return fail(result.error());
  emit_progress(events, 100);
  return TranscriptionResult{std::move(*result)};
}

}  // namespace vantelor
