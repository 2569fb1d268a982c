#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_audio_probe_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_audio_level", K::Async, [](CommandCall&) { return CommandAnswer::ok(0.0); });
  add_pending<std::string>(t, "has_recording_audio", K::Async, {"recordingDir"});
}

}  // namespace vantelor
