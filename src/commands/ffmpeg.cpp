#include "app/app.h"
#include "app/event_hub.h"
#include "commands/commands.h"
#include "ffmpeg/ffmpeg_download.h"
#include "ffmpeg/ffmpeg_path.h"

namespace vantelor {

// The probes start a child with a time limit; they run as tasks, not on the event
// loop, so a hung FFmpeg can't freeze the windows. Each still answers once.
void register_ffmpeg_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("check_ffmpeg", K::Async, [](CommandCall&) { return CommandAnswer::from(check_ffmpeg()); });
  t.add("get_ffmpeg_info", K::Async, [](CommandCall&) { return CommandAnswer::ok(to_json_value(get_ffmpeg_info())); });
  t.add("ensure_ffmpeg_available", K::Async, [](CommandCall& call) {
    return CommandAnswer::from(ensure_ffmpeg_available(call.app().events.emitter(), default_download_settings()));
  });
  t.add("install_ffmpeg", K::Async, [](CommandCall& call) {
    return CommandAnswer::from(install_ffmpeg(call.app().events.emitter(), default_download_settings()));
  });
}

}  // namespace vantelor
