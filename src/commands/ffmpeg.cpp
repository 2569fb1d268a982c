#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_ffmpeg_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "check_ffmpeg", K::Sync);
  add_pending<>(t, "get_ffmpeg_info", K::Sync);
  add_pending<>(t, "ensure_ffmpeg_available", K::Async);
  add_pending<>(t, "install_ffmpeg", K::Async);
}

}  // namespace vantelor
