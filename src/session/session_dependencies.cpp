#include "session/session_dependencies.h"

#include "app.h"
#include "session/tool_process.h"
#include "utils/logger.h"

namespace vantelor {

std::string session_ffmpeg_path() { return "ffmpeg"; }

RecorderSettings recorder_settings_for(App& app) {
  RecorderSettings settings;
  settings.capture = app.platform.capture.get();
  settings.system = app.platform.system.get();
  settings.ffmpeg_path = session_ffmpeg_path();
  return settings;
}

void start_level_meters(App&, SimpleRecorder&, const std::optional<std::string>&, bool) {}

void abort_recorder(std::unique_ptr<SimpleRecorder> recorder) {
  recorder->stop();
  recorder.reset();
}

}  // namespace vantelor
