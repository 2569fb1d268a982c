#include "session/session_dependencies.h"

#include "app.h"
#include "session/tool_process.h"
#include "utils/encoder_choice.h"
#include "utils/logger.h"

namespace vantelor {

RecorderSettings recorder_settings_for(App& app) {
  RecorderSettings settings;
  settings.capture = app.platform.capture.get();
  settings.system = app.platform.system.get();
  settings.ffmpeg_path = session_ffmpeg_path();
  auto encoder = select_recording_encoder(settings.ffmpeg_path);
  if (encoder) {
    settings.encoder_args = encoder->args;
  } else {
    LOG_WARN("[RECORDING] {}; the recorder falls back to its own encoder choice", encoder.error());
  }
  return settings;
}

void start_level_meters(App&, SimpleRecorder&, const std::optional<std::string>&, bool) {}

void abort_recorder(std::unique_ptr<SimpleRecorder> recorder) {
  recorder->stop();
  recorder.reset();
}

}  // namespace vantelor
