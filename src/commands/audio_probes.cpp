#include "app/app.h"
#include "app/app_state.h"
#include "commands/commands.h"
#include "ffmpeg/audio_probes.h"

namespace vantelor {

void register_audio_probe_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_audio_level", K::Async, [](CommandCall&) { return CommandAnswer::ok(0.0); });
  t.add("has_recording_audio", K::Async, {argument<std::string>("recordingDir")}, [](CommandCall& call) {
    const auto folder = call.arg<std::string>("recordingDir");
    return CommandAnswer::ok(has_recording_audio(folder, call.app().state.recordings_root));
  });
}

}  // namespace vantelor
