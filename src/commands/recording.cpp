#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_recording_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<RecordingOptions>(t, "start_recording", K::AsyncPool, {"options"});
  add_pending<std::string>(t, "stop_recording", K::AsyncPool, {"recordingId"});
  add_pending<std::string>(t, "cancel_recording", K::AsyncPool, {"recordingId"});
  t.add("pause_recording", K::Async, [](CommandCall& c) {
    (void)c.arg<std::string>("recordingId");
    return CommandAnswer::error("Pause is not currently supported with FFmpeg screen capture");
  });
  t.add("resume_recording", K::Async, [](CommandCall& c) {
    (void)c.arg<std::string>("recordingId");
    return CommandAnswer::error("Resume is not currently supported with FFmpeg screen capture");
  });
  add_pending<std::string>(t, "is_recording_marked_failed", K::Sync, {"recordingId"});
}

}  // namespace vantelor
