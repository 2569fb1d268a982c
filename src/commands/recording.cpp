#include "app/app.h"
#include "app/app_state.h"
#include "commands/commands.h"
#include "session/capture_folder.h"
#include "config/recording_id.h"
#include "commands/records.h"
#include "session/failure_marker.h"
#include "session/recording_session.h"

namespace vantelor {

void register_recording_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("start_recording", K::AsyncPool, {argument<RecordingOptions>("options")}, [](CommandCall& c) {
    return CommandAnswer::from(start_recording(c.app(), c.arg<RecordingOptions>("options")));
  });
  t.add("stop_recording", K::AsyncPool, {argument<std::string>("recordingId")},
        [](CommandCall& c) { return CommandAnswer::from(stop_recording(c.app(), c.arg<std::string>("recordingId"))); });
  t.add("cancel_recording", K::AsyncPool, {argument<std::string>("recordingId")}, [](CommandCall& c) {
    return CommandAnswer::from(cancel_recording(c.app(), c.arg<std::string>("recordingId")));
  });
  t.add("pause_recording", K::Async, {argument<std::string>("recordingId")}, [](CommandCall& c) {
    (void)c.arg<std::string>("recordingId");
    return CommandAnswer::error("Pause is not currently supported with FFmpeg screen capture");
  });
  t.add("resume_recording", K::Async, {argument<std::string>("recordingId")}, [](CommandCall& c) {
    (void)c.arg<std::string>("recordingId");
    return CommandAnswer::error("Resume is not currently supported with FFmpeg screen capture");
  });
  t.add("is_recording_marked_failed", K::Sync, {argument<std::string>("recordingId")}, [](CommandCall& c) {
    const auto id = c.arg<std::string>("recordingId");
    if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
    // Read through the folder as checked, never through a link swapped in for it.
    auto held = CaptureFolder::open_if_present(c.app().state.recordings_root, id);
    if (!held) return CommandAnswer::error(held.error());
    if (!*held) return CommandAnswer::ok(false);
    return CommandAnswer::ok(read_failure_marker((*held)->path()).present);
  });
}

}  // namespace vantelor
